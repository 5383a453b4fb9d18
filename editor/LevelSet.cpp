// A level set: a Media folder's level files 1.grb, 2.grb, ... and Levels.ini with their
// number, kept in step as levels are reordered, added and removed.
#include "LevelSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <vector>

#include "EditorTexts.h"
#include "Settings.h"

namespace grb {

namespace {

// Read through ReadLevelsIni and written by WriteCount; it is also among the files Stamps lists,
// so an outside edit of the count counts as a change on disk.
const QString kLevelsIni = QStringLiteral("Levels.ini");
// Where a level waits while the others make room for it.
const QString kParking = QStringLiteral("_grbedit_moving.grb");

}  // namespace

// Works in locals and sets the members only at the end, so a folder that cannot be used leaves a
// set that is already open as it was. The stamps taken last are what ChangedOnDisk compares
// against later.
std::optional<QString> LevelSet::Open(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) {
        return QCoreApplication::translate("grb::LevelSet", "Папки «%1» нет.").arg(folder);
    }
    int count = 0;
    bool fromIni = false;
    // The absolute path goes through UTF-16, so folder names outside ASCII reach std::filesystem
    // unchanged.
    const LevelsIni ini = ReadLevelsIni(std::filesystem::path(dir.absolutePath().toStdU16String()));
    switch (ini.status) {
        case LevelsIni::Status::Read:
        case LevelsIni::Status::TooLarge:
            // A negative count that was read is refused the same way as a file too large to hold a
            // count; neither falls back to counting files.
            if (ini.status == LevelsIni::Status::TooLarge || ini.count < 0) {
                return QCoreApplication::translate("grb::LevelSet",
                                                   "В файле %1 нет допустимого числа уровней.")
                    .arg(kLevelsIni);
            }
            count = ini.count;
            fromIni = true;
            break;
        case LevelsIni::Status::Empty:
            return QCoreApplication::translate("grb::LevelSet", "Файл %1 пуст.").arg(kLevelsIni);
        case LevelsIni::Status::Missing:
        case LevelsIni::Status::Unreadable:
            // Without a usable Levels.ini, the count is the unbroken run starting at 1.grb: with
            // 1.grb, 2.grb and 4.grb present, the loop stops at 3, so count is 2 and fromIni stays
            // false.
            while (QFileInfo::exists(dir.filePath(QStringLiteral("%1.grb").arg(count + 1)))) {
                ++count;
            }
            break;
    }
    folder_ = dir.absolutePath();
    count_ = count;
    hadLevelsIni_ = fromIni;
    stamps_ = Stamps();
    return std::nullopt;
}

std::vector<LevelSet::FileStamp> LevelSet::Stamps() const {
    std::vector<FileStamp> stamps;
    const QDir dir(folder_);
    for (const QFileInfo& file :
         dir.entryInfoList({QStringLiteral("*.grb"), kLevelsIni}, QDir::Files, QDir::Name)) {
        QByteArray content;
        if (file.fileName() == kLevelsIni) {
            QFile ini(file.filePath());
            if (ini.open(QIODevice::ReadOnly)) {
                // Only the first 4096 bytes are kept, which is enough to see a count rewritten at
                // the same size and time.
                content = ini.read(4096);
            }
        }
        stamps.push_back({file.fileName(), file.size(), file.lastModified(), content});
    }
    return stamps;
}

// A set that is not open never reports a change; otherwise any file added, removed, resized or
// touched differs from the snapshot.
bool LevelSet::ChangedOnDisk() const {
    return isOpen() && Stamps() != stamps_;
}

// Returns true whenever the disk differed, whether or not reading it again worked, so callers can
// drop what they knew about the old numbering.
bool LevelSet::Refresh() {
    if (!ChangedOnDisk()) {
        return false;
    }
    LevelSet fresh;
    // Open returns nullopt on success, so the negation takes the success branch, and the whole
    // object, snapshot included, is replaced by the fresh read.
    if (!fresh.Open(folder_)) {
        *this = fresh;
    } else {
        // The folder is gone or unusable now: nothing of it can be changed any more.
        stamps_ = Stamps();
    }
    return true;
}

// Every change below calls this before it touches a file, so nothing is written over a folder that
// differs from the snapshot.
std::optional<QString> LevelSet::ChangedElsewhere() const {
    if (!ChangedOnDisk()) {
        return std::nullopt;
    }

    return QCoreApplication::translate(
               "grb::LevelSet",
               "Набор «%1» изменился на диске: его изменило другое окно редактора или другая "
               "программа. Ничего не записано; набор перечитан — посмотрите, что в нём теперь, "
               "и повторите.")
        .arg(QDir(folder_).dirName());
}

// The number is not checked: any integer gives a name such as 0.grb or 12.grb in the folder.
QString LevelSet::LevelPath(int number) const {
    return QDir(folder_).filePath(QStringLiteral("%1.grb").arg(number));
}

int LevelSet::NumberOf(const QString& path) const {
    const QFileInfo info(path);
    // folder_ was stored as an absolute path by Open, so a path given another way still matches
    // once QFileInfo resolves it.
    if (!isOpen() || info.absolutePath() != folder_ || info.suffix() != QStringLiteral("grb")) {
        return 0;
    }
    bool ok = false;
    const int number = info.completeBaseName().toInt(&ok);
    // A name such as 07.grb parses as 7 and is accepted; 0, negatives and numbers past count_ give
    // 0.
    return ok && number >= 1 && number <= count_ ? number : 0;
}

// Number 0 stands for the parking file, so MoveFiles can write parking and unparking as ordinary
// steps. The target is removed first because QFile::rename does not replace an existing file.
std::optional<QString> LevelSet::Rename(int from, int to) const {
    const QString source = from == 0 ? QDir(folder_).filePath(kParking) : LevelPath(from);
    const QString target = to == 0 ? QDir(folder_).filePath(kParking) : LevelPath(to);
    QFile::remove(target);
    if (!QFile::rename(source, target)) {
        return QCoreApplication::translate("grb::LevelSet", "Не удалось переименовать «%1» в «%2».")
            .arg(QFileInfo(source).fileName(), QFileInfo(target).fileName());
    }
    return std::nullopt;
}

std::optional<QString> LevelSet::WriteCount(int count) {
    // The count is digits plus CRLF: 12 becomes the four bytes "12\r\n".
    const QByteArray text = QByteArray::number(count) + "\r\n";
    // QSaveFile writes elsewhere and replaces Levels.ini only on commit, so on failure the old
    // file stays whole.
    QSaveFile file(QDir(folder_).filePath(kLevelsIni));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        return QCoreApplication::translate("grb::LevelSet", "Не удалось записать %1: %2.")
            .arg(kLevelsIni, FileFailureText(file));
    }
    // count_ and hadLevelsIni_ change only after the commit has succeeded.
    count_ = count;
    hadLevelsIni_ = true;
    return std::nullopt;
}

// Out-of-range or equal numbers do nothing and return nullopt. The snapshot is taken again even
// when MoveFiles fails, because files were renamed and possibly renamed back.
std::optional<QString> LevelSet::Move(int from, int to) {
    if (from < 1 || from > count_ || to < 1 || to > count_ || from == to) {
        return std::nullopt;
    }
    if (std::optional<QString> problem = ChangedElsewhere()) {
        return problem;
    }
    const std::optional<QString> problem = MoveFiles(from, to);
    stamps_ = Stamps();
    return problem;
}

std::optional<QString> LevelSet::MoveFiles(int from, int to) {
    // The moving level is parked, the others close the gap one by one, and it takes the place
    // left free. Should a step fail, the steps made are undone in reverse.
    std::vector<std::pair<int, int>> done;
    // With from=2 and to=5 the steps are (2,0), (3,2), (4,3), (5,4), (0,5): level 2 is parked, 3
    // to 5 each move down one, and the parked file becomes 5. With from=5 and to=2 the step is -1:
    // (5,0), (4,5), (3,4), (2,3), (0,2).
    std::vector<std::pair<int, int>> steps = {{from, 0}};
    const int step = from < to ? 1 : -1;
    for (int number = from + step; number != to + step; number += step) {
        steps.emplace_back(number, number - step);
    }
    steps.emplace_back(0, to);
    for (const auto& [source, target] : steps) {
        if (std::optional<QString> problem = Rename(source, target)) {
            // Each pair that was done is renamed back from target to source, newest first; errors
            // here are not reported, and the first problem is returned.
            for (auto undo = done.rbegin(); undo != done.rend(); ++undo) {
                Rename(undo->second, undo->first);
            }
            return problem;
        }
        done.emplace_back(source, target);
    }
    return std::nullopt;
}

// Levels.ini changes only through WriteCount, here and in Remove; renaming files leaves it alone.
std::optional<QString> LevelSet::Append(const std::string& bytes) {
    if (std::optional<QString> problem = ChangedElsewhere()) {
        return problem;
    }
    const int number = count_ + 1;
    const QString path = LevelPath(number);
    const QString name = QFileInfo(path).fileName();
    // A file of that name that is not one of the set's levels belongs to someone else.
    if (QFileInfo::exists(path)) {
        return QCoreApplication::translate(
                   "grb::LevelSet",
                   "В папке набора уже есть файл «%1», хотя уровней в наборе %2: он не "
                   "перезаписан. Переименуйте или уберите его и повторите.")
            .arg(name)
            .arg(count_);
    }
    // Written beside and then given its name, which fails rather than replace a file that
    // appeared meanwhile.
    QFile file(QDir(folder_).filePath(kParking));
    // The parking name serves as the scratch file; Truncate discards whatever an earlier attempt
    // left there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush()) {
        const QString reason = FileFailureText(file);
        file.remove();
        return QCoreApplication::translate("grb::LevelSet", "Не удалось записать «%1»: %2.")
            .arg(name, reason);
    }
    file.close();
    if (!QFile::rename(file.fileName(), path)) {
        QFile::remove(file.fileName());
        return QCoreApplication::translate(
                   "grb::LevelSet", "Не удалось записать «%1»: такой файл уже появился в папке.")
            .arg(name);
    }
    // When the count cannot be written, the new level file is deleted, so the folder keeps count_
    // levels to match the unchanged Levels.ini.
    if (std::optional<QString> problem = WriteCount(number)) {
        QFile::remove(path);
        stamps_ = Stamps();
        return problem;
    }
    stamps_ = Stamps();
    return std::nullopt;
}

std::optional<QString> LevelSet::Remove(int number) {
    if (number < 1 || number > count_) {
        return std::nullopt;
    }
    if (std::optional<QString> problem = ChangedElsewhere()) {
        return problem;
    }
    // Moved to the end first, so that nothing is lost if a rename fails.
    std::optional<QString> problem = number == count_ ? std::nullopt : MoveFiles(number, count_);
    // Taken before WriteCount lowers count_, because the file to delete is named by the old count.
    const int last = count_;
    if (!problem) {
        problem = WriteCount(last - 1);
    }
    // The file is deleted only after the lower count has been committed. Removing 2 of 5: the
    // files shift so that the old 2 is 5.grb, Levels.ini says 4, then 5.grb is deleted.
    const bool removed = !problem && QFile::remove(LevelPath(last));
    stamps_ = Stamps();
    if (problem) {
        return problem;
    }
    // The count is already lowered here, so the file left behind sits past the end of the set; the
    // message says so.
    if (!removed) {
        return QCoreApplication::translate(
                   "grb::LevelSet", "Уровень убран из набора, но файл «%1» удалить не удалось.")
            .arg(QFileInfo(LevelPath(last)).fileName());
    }
    return std::nullopt;
}

}  // namespace grb
