// A level set: a Media folder's level files 1.grb, 2.grb, ... and Levels.ini with their
// number, kept in step as levels are reordered, added and removed.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace grb {

class LevelSet {
public:
    // Reads the folder's Levels.ini; without one, the levels are the files 1.grb, 2.grb, ...
    // that follow each other without a gap. Returns the reason, translated, when the folder
    // cannot be used.
    std::optional<QString> Open(const QString& folder);

    bool isOpen() const { return !folder_.isEmpty(); }
    const QString& folder() const { return folder_; }
    int count() const { return count_; }
    // Whether the folder had a Levels.ini that could be read.
    bool hadLevelsIni() const { return hadLevelsIni_; }
    QString LevelPath(int number) const;
    // The level number of a path in this set's folder, 0 for none.
    int NumberOf(const QString& path) const;

    // Whether the folder's levels or Levels.ini changed since this set last read or wrote them
    // (another editor window, another program).
    bool ChangedOnDisk() const;
    // Reads the folder again when it changed on disk; true when it did.
    bool Refresh();

    // The changes below are made only to the set as it was last read: when the folder changed
    // since, nothing is written and the reason says so (Refresh, look, and try again). A level
    // file is never written over unless this set wrote or read it as one of its levels.
    //
    // Level `from` becomes level `to`; those between move up or down by one.
    std::optional<QString> Move(int from, int to);
    // Adds the file's bytes as the last level.
    std::optional<QString> Append(const std::string& bytes);
    // Deletes level `number`; those after it move up by one.
    std::optional<QString> Remove(int number);

private:
    // Each level file and Levels.ini in the folder, with its size and time of change.
    struct FileStamp {
        QString name;
        qint64 size = 0;
        QDateTime changed;
        QByteArray content;  // Levels.ini's, whose count may change within its size and time
        bool operator==(const FileStamp&) const = default;
    };
    std::vector<FileStamp> Stamps() const;
    std::optional<QString> ChangedElsewhere() const;
    std::optional<QString> MoveFiles(int from, int to);
    std::optional<QString> Rename(int from, int to) const;
    std::optional<QString> WriteCount(int count);

    QString folder_;
    int count_ = 0;
    bool hadLevelsIni_ = false;
    std::vector<FileStamp> stamps_;  // as last read or written here
};

}  // namespace grb
