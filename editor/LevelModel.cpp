// The level being edited: its board and figures, the file it came from, and every change as
// one step of an undo stack.
#include "LevelModel.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUndoCommand>
#include <algorithm>
#include <tuple>

#include "EditorTexts.h"
#include "LevelFormatError.h"

namespace grb {

// One change of the level: the level before and after it.
class LevelEdit : public QUndoCommand {
public:
    LevelEdit(LevelModel& model, EditedLevel before, EditedLevel after, const QString& text)
        : QUndoCommand(text), model_(model), before_(std::move(before)), after_(std::move(after)) {}

    void undo() override { model_.Apply(before_); }
    void redo() override { model_.Apply(after_); }

private:
    LevelModel& model_;
    EditedLevel before_;
    EditedLevel after_;
};

namespace {

// Column of the player on a fresh level. He stands one row above the brick floor that FreshLevel
// lays, in the second column.
constexpr int kNewPlayerColumn = 1;

// Counts the Apple cells over every column. Load, Recount and ReplaceRecounted compare or
// overwrite the level's apple count with this number.
int BoardApples(const BoardCells& cells) {
    int apples = 0;
    for (const auto& column : cells) {
        apples += static_cast<int>(std::count(column.begin(), column.end(), Apple));
    }
    return apples;
}

// Decides the file type by name alone: "a.grb" and "A.GRB" are both packed game files, and any
// other ending is not.
bool IsPackedName(const QString& path) {
    return path.endsWith(QStringLiteral(".grb"), Qt::CaseInsensitive);
}

// Figures are kept at column and row times kCellSize, not as cell indices. Enemies and the player
// must be compared and stored in these units, and TakeOffStandIn divides them back into cells.
std::pair<int, int> Position(int column, int row) {
    return {column * kCellSize, row * kCellSize};
}

// A cell a figure may stand in with no other there, for the player to stand in for a while.
std::optional<std::pair<int, int>> FreeCell(const LevelGrid& grid) {
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int cell = grid.cells[column][row];
            if ((cell == Empty || cell == Ladder) &&
                std::find(grid.enemies.begin(), grid.enemies.end(), Position(column, row)) ==
                    grid.enemies.end()) {
                return Position(column, row);
            }
        }
    }
    return std::nullopt;
}

// A grid source that lacks only its player mark, read without one. The first '.' or 'H' of its
// rows is marked 'P' or 'p', which reads as the same cell with the player in it; the player is
// then taken off again. nullopt when the rows have no such cell or the text fails otherwise.
std::optional<LevelFile> ReadWithoutPlayer(std::string_view bytes) {
    std::string text(bytes);
    bool marked = false;
    // Goes line by line until one cell has been marked. In a line that begins with ';' the inner
    // loop ends at once, so such lines are never marked.
    for (std::size_t start = 0; start < text.size() && !marked;) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        for (std::size_t at = start; at < end && text[start] != ';' && !marked; ++at) {
            if (text[at] == '.' || text[at] == 'H') {
                // For example, the row "#.H#" becomes "#PH#", because the '.' comes first. The
                // parser then reads the level with the player in that empty cell.
                text[at] = text[at] == '.' ? 'P' : 'p';
                marked = true;
            }
        }
        start = end + 1;
    }
    if (!marked) {
        return std::nullopt;
    }
    try {
        LevelFile file = ParseLevelFile(text, false);
        file.grid.playerX = kNoPlayer;
        file.grid.playerY = kNoPlayer;
        return file;
    } catch (const LevelFormatError&) {
        return std::nullopt;
    }
}

// Takes the player's mark off a grid source written with him standing in for a while at `at`:
// the cell reads as its own again, 'P' as empty and 'p' as a ladder.
void TakeOffStandIn(std::string& source, std::size_t comments, std::pair<int, int> at) {
    std::size_t line = 0;
    for (std::size_t i = 0; i < comments + static_cast<std::size_t>(at.second / kCellSize); ++i) {
        line = source.find('\n', line) + 1;
    }
    char& mark = source[line + static_cast<std::size_t>(at.first / kCellSize)];
    mark = mark == 'p' ? 'H' : '.';
}

}  // namespace

LevelModel::LevelModel(QObject* parent) : QObject(parent) {
    // Any move of the undo stack's clean state is reported as a document change, so the title and
    // similar displays follow undo and redo past a save.
    connect(&undo_, &QUndoStack::cleanChanged, this, &LevelModel::documentChanged);
    // The model starts with a fresh level and a clean history, exactly as the New command gives.
    NewLevel();
}

LevelModel::~LevelModel() {
    // The undo stack empties itself as it goes and says so: nobody is to hear of it from a
    // model whose file name and level are already gone.
    undo_.blockSignals(true);
}

// Takes the number from the file's base name: "12.grb" gives 12. A name that is not a number, a
// value of 0 or below, or one above INT16_MAX (for example "40000") gives 1, as does an unsaved
// level with an empty path.
int LevelModel::levelNumber() const {
    bool number = false;
    const int value = QFileInfo(path_).completeBaseName().toInt(&number);
    return number && value > 0 && value <= INT16_MAX ? value : 1;
}

EditedLevel LevelModel::FreshLevel() {
    EditedLevel level;
    for (auto& column : level.grid.cells) {
        // Lays a floor of bricks along the bottom row, so the new player at kRows - 2 stands on
        // it.
        column[kRows - 1] = Brick;
    }
    level.grid.playerX = kNewPlayerColumn * kCellSize;
    level.grid.playerY = (kRows - 2) * kCellSize;
    return level;
}

void LevelModel::ForgetHistory() {
    // An open stroke would otherwise push an edit whose "before" state comes from the level that
    // was just thrown away.
    strokeBefore_.reset();
    undo_.clear();
    // clear() leaves an empty stack as it was, and one whose clean state was dropped (its file
    // gone) would stay modified: the level as it stands is the clean one from here on.
    undo_.setClean();
}

void LevelModel::NewLevel() {
    path_.clear();
    // A level never saved counts as packed. WrittenTo changes the format to match whatever name it
    // is first saved under.
    format_ = LevelFormat::Packed;
    comments_.clear();
    ForgetHistory();
    Apply(FreshLevel());
    emit documentReplaced();
    emit documentChanged();
}

// Returns nullopt on success, with `level` filled in. Otherwise it returns the message to show,
// and `level` should not be used.
std::optional<QString> LevelModel::Read(const QString& path, LevelFile& level) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tr("Не удалось открыть файл «%1»: %2.").arg(name, FileFailureText(file));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return tr("Не удалось прочитать файл «%1»: %2.").arg(name, FileFailureText(file));
    }
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    try {
        level = ParseLevelFile(text, IsPackedName(path));
    } catch (const LevelFormatError& error) {
        std::optional<LevelFile> withoutPlayer;
        // Only a missing player is retried without one. Every other format fault is reported as it
        // stands.
        if (error.problem == FormatProblem::NoPlayer) {
            withoutPlayer = ReadWithoutPlayer(text);
        }
        if (!withoutPlayer) {
            return tr("Файл «%1» повреждён и не открыт: %2.").arg(name, FormatFaultText(error));
        }
        level = std::move(*withoutPlayer);
    }
    return std::nullopt;
}

void LevelModel::Load(const QString& path, LevelFile level) {
    path_ = path;
    format_ = level.format;
    comments_ = std::move(level.comments);
    EditedLevel edited;
    edited.grid = std::move(level.grid);
    // The count follows the board only when the file's count already equals the board's. A file
    // saying 7 with 7 apples on the board follows; one saying 5 keeps 5 fixed.
    edited.applesFollowBoard = edited.grid.apples == BoardApples(edited.grid.cells);
    ForgetHistory();
    Apply(edited);
    emit documentReplaced();
    emit documentChanged();
}

std::optional<QString> LevelModel::Open(const QString& path) {
    LevelFile level;
    // The file is read completely before anything is replaced, so a file that fails leaves the
    // current level and its history untouched.
    if (std::optional<QString> problem = Read(path, level)) {
        return problem;
    }
    Load(path, std::move(level));
    return std::nullopt;
}

// Changes only the file name, not the level. When the name is cleared, the level counts as
// unmodified only if it still equals a fresh one, so a detached edited level asks before it is
// lost.
void LevelModel::SetPath(const QString& path) {
    path_ = path;
    if (path.isEmpty()) {
        if (level_ == FreshLevel()) {
            undo_.setClean();
        } else {
            undo_.resetClean();
        }
    }
    emit documentChanged();
}

std::optional<QString> LevelModel::WhyNotPlayable() const {
    if (!hasPlayer()) {
        return tr("На поле нет игрока: поставьте игрока, чтобы играть или проверять уровень.");
    }
    return std::nullopt;
}

std::optional<QString> LevelModel::FileBytes(const QString& path, std::string& bytes) const {
    // The format defaults to grid source. The branches below switch it to packed or plain text, or
    // refuse.
    LevelFile file{level_.grid, LevelFormat::GridSource, comments_};
    if (!hasPlayer()) {
        // The game's files always say where the player starts; only a grid source can leave
        // him out.
        if (IsPackedName(path)) {
            return tr(
                "Уровень без игрока нельзя сохранить в файл игры (.grb): поставьте игрока "
                "на поле или сохраните уровень как читаемый текст (.txt).");
        }
        if (format_ == LevelFormat::PlainText) {
            return tr(
                "Уровень без игрока нельзя сохранить как текст уровня игры: в нём всегда "
                "указано место игрока. Поставьте игрока на поле.");
        }
        // Written with the player standing in a free cell, and his mark then taken off.
        LevelGrid placed = level_.grid;
        const std::optional<std::pair<int, int>> cell = FreeCell(placed);
        if (!cell) {
            return tr(
                "Уровень без игрока нельзя сохранить: на поле нет ни одной пустой клетки "
                "или лестницы. Поставьте игрока на поле.");
        }
        std::tie(placed.playerX, placed.playerY) = *cell;
        if (const std::optional<GridSourceProblem> problem = WhyNoGridSource(placed)) {
            return GridSourceText(*problem, level_.grid.apples);
        }
        bytes = ToGridSource(placed, comments_);
        TakeOffStandIn(bytes, comments_.size(), *cell);
        return std::nullopt;
    }
    // A .grb name always gives the packed format, whatever the level came from. Otherwise plain
    // text stays plain text, and any other level has to fit a grid source.
    if (IsPackedName(path)) {
        file.format = LevelFormat::Packed;
    } else if (format_ == LevelFormat::PlainText) {
        file.format = LevelFormat::PlainText;
    } else if (const std::optional<GridSourceProblem> problem = WhyNoGridSource(level_.grid)) {
        return GridSourceText(*problem, level_.grid.apples);
    }
    try {
        bytes = LevelFileBytes(file);
    } catch (const std::exception&) {
        return tr("Уровень нельзя упаковать в файл игры.");
    }
    return std::nullopt;
}

std::optional<QString> LevelModel::Save(const QString& path) {
    std::string bytes;
    if (std::optional<QString> problem = FileBytes(path, bytes)) {
        return problem;
    }
    // Written beside the file and renamed over it: the old file stays whole if anything fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return tr("Не удалось записать файл «%1»: %2.")
            .arg(QFileInfo(path).fileName(), FileFailureText(file));
    }
    // Only after the rename succeeds are the path, format and clean state updated. A failed write
    // keeps the old name and leaves the level modified.
    WrittenTo(path);
    return std::nullopt;
}

// Keeps the same format choice that FileBytes made for this name, so the next save writes the same
// kind of file.
void LevelModel::WrittenTo(const QString& path) {
    if (IsPackedName(path)) {
        format_ = LevelFormat::Packed;
    } else if (format_ != LevelFormat::PlainText) {
        format_ = LevelFormat::GridSource;
    }
    path_ = path;
    undo_.setClean();
    emit documentChanged();
}

// Sets the level as a whole for undo and redo. Equal levels emit nothing, which keeps
// QUndoStack::push, whose redo reapplies the level already in place, from sending a second changed
// signal.
void LevelModel::Apply(const EditedLevel& level) {
    if (level == level_) {
        return;
    }
    level_ = level;
    emit changed();
}

// Used after edits made directly on level_. A count fixed by hand is left as it is.
void LevelModel::Recount() {
    if (level_.applesFollowBoard) {
        level_.grid.apples = BoardApples(level_.grid.cells);
    }
}

// A stroke that changed nothing pushes no step, so simply clicking without effect leaves the
// history alone.
void LevelModel::Push(const EditedLevel& before, const QString& text) {
    if (before == level_) {
        return;
    }
    undo_.push(new LevelEdit(*this, before, level_, text));
}

// Nested calls keep the first stroke's starting level and text. A whole drag therefore becomes one
// undo step, named after the tool it began with.
void LevelModel::BeginStroke(const QString& text) {
    if (!strokeBefore_) {
        strokeBefore_ = level_;
        strokeText_ = text;
    }
}

void LevelModel::EndStroke() {
    if (strokeBefore_) {
        const EditedLevel before = std::move(*strokeBefore_);
        strokeBefore_.reset();
        // The stroke is cleared before the push, so Replace, which calls EndStroke, cannot push it
        // twice.
        Push(before, strokeText_);
    }
}

void LevelModel::ApplyPaint(int column, int row, Tool tool) {
    LevelGrid& grid = level_.grid;
    std::int16_t& cell = grid.cells[column][row];
    const auto at = Position(column, row);
    const auto enemy = std::find(grid.enemies.begin(), grid.enemies.end(), at);
    switch (tool) {
        // Placing the player moves him, and his old cell is left as it was. A brick or apple under
        // the new spot becomes empty, but a ladder is kept, and an enemy standing there is
        // removed.
        case Tool::Player:
            // A figure stands in an empty cell or on a ladder.
            if (cell != Ladder) {
                cell = Empty;
            }
            if (enemy != grid.enemies.end()) {
                grid.enemies.erase(enemy);
            }
            grid.playerX = at.first;
            grid.playerY = at.second;
            break;
        case Tool::Enemy:
            // An enemy is never placed on another enemy or on the player.
            if (enemy != grid.enemies.end() ||
                (grid.playerX == at.first && grid.playerY == at.second)) {
                break;
            }
            if (cell != Ladder) {
                cell = Empty;
            }
            // Row by row, left to right, as a grid source lists them. The enemies move in this
            // order; those of an opened file keep theirs.
            grid.enemies.insert(std::find_if(grid.enemies.begin(), grid.enemies.end(),
                                             [&](const auto& other) {
                                                 // The sort key is row first, then column. With
                                                 // enemies at (row 2, column 5) and (row 3, column
                                                 // 0), a new one at (row 2, column 7) goes between
                                                 // them.
                                                 return std::make_pair(other.second, other.first) >
                                                        std::make_pair(at.second, at.first);
                                             }),
                                at);
            break;
        default:
            // A cell tool's value is its distance from Tool::Empty, so Tool::Empty writes 0 and
            // each later tool writes the next value.
            cell =
                static_cast<std::int16_t>(static_cast<int>(tool) - static_cast<int>(Tool::Empty));
            break;
    }
    Recount();
}

void LevelModel::ApplyClear(int column, int row) {
    LevelGrid& grid = level_.grid;
    const auto at = Position(column, row);
    const auto enemy = std::find(grid.enemies.begin(), grid.enemies.end(), at);
    // Only the topmost thing in the cell is cleared: first an enemy, then the player, and the cell
    // kind only when no figure is there.
    if (enemy != grid.enemies.end()) {
        grid.enemies.erase(enemy);
    } else if (grid.playerX == at.first && grid.playerY == at.second) {
        // The ladder he stands on stays.
        grid.playerX = kNoPlayer;
        grid.playerY = kNoPlayer;
    } else {
        grid.cells[column][row] = Empty;
    }
    Recount();
}

void LevelModel::Paint(int column, int row, Tool tool) {
    // Cells off the board, such as a drag that leaves the canvas, are ignored without opening a
    // stroke.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) {
        return;
    }
    // With no stroke already open, this single paint is its own undo step. Inside a stroke it only
    // adds to that stroke.
    const bool own = !strokeBefore_;
    BeginStroke(StrokeText(tool));
    const EditedLevel before = level_;
    ApplyPaint(column, row, tool);
    // ApplyPaint edits level_ directly rather than through Apply, so the signal is emitted here,
    // and only when something actually changed.
    if (!(before == level_)) {
        emit changed();
    }
    if (own) {
        EndStroke();
    }
}

void LevelModel::Clear(int column, int row) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) {
        return;
    }
    const bool own = !strokeBefore_;
    BeginStroke(StrokeText(Tool::Empty));
    const EditedLevel before = level_;
    ApplyClear(column, row);
    if (!(before == level_)) {
        emit changed();
    }
    if (own) {
        EndStroke();
    }
}

void LevelModel::Fill(int column0, int row0, int column1, int row1, std::optional<Tool> tool) {
    const EditedLevel before = level_;
    // The corners may come in any order and may lie off the board, and they are clamped to it.
    // Columns -3 to 2 fill columns 0 to 2.
    const int left = std::clamp(std::min(column0, column1), 0, kColumns - 1);
    const int right = std::clamp(std::max(column0, column1), 0, kColumns - 1);
    const int top = std::clamp(std::min(row0, row1), 0, kRows - 1);
    const int bottom = std::clamp(std::max(row0, row1), 0, kRows - 1);
    for (int column = left; column <= right; ++column) {
        for (int row = top; row <= bottom; ++row) {
            if (tool) {
                ApplyPaint(column, row, *tool);
            } else {
                ApplyClear(column, row);
            }
        }
    }
    if (!(before == level_)) {
        emit changed();
        // The whole rectangle becomes one undo step, pushed only when something in it changed.
        Push(before, FillText(tool));
    }
}

// Turning following on recounts the board at once. Both states go through Replace, so each one can
// be undone.
void LevelModel::SetApplesFollowBoard(bool follow) {
    EditedLevel level = level_;
    level.applesFollowBoard = follow;
    if (follow) {
        level.grid.apples = BoardApples(level.grid.cells);
    }
    Replace(level, tr("число яблок"));
}

void LevelModel::SetAppleCount(int count) {
    EditedLevel level = level_;
    level.applesFollowBoard = false;
    // A value outside int16 is clamped, so 40000 becomes 32767. Setting a number by hand always
    // stops the count from following the board.
    level.grid.apples = std::clamp(count, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX));
    Replace(level, tr("число яблок"));
}

void LevelModel::ClearRegion(const CellRect& rect, const QString& text) {
    EditedLevel level = level_;
    ClearRect(level.grid, rect);
    ReplaceRecounted(level, text);
}

void LevelModel::Paste(const LevelFragment& fragment, int column, int row) {
    EditedLevel level = level_;
    PasteFragment(level.grid, fragment, column, row);
    ReplaceRecounted(level, tr("вставка"));
}

void LevelModel::MoveRegion(const CellRect& rect, int column, int row) {
    EditedLevel level = level_;
    const LevelFragment fragment = CopyFragment(level.grid, rect);
    ClearRect(level.grid, rect);
    PasteFragment(level.grid, fragment, column, row);
    // The player stays on the board unless he was moved off its edge with the rest.
    if (!HasPlayer(level.grid) && HasPlayer(level_.grid) && !fragment.player) {
        level.grid.playerX = level_.grid.playerX;
        level.grid.playerY = level_.grid.playerY;
    }
    ReplaceRecounted(level, tr("перенос части уровня"));
}

void LevelModel::MirrorRegion(const CellRect& rect) {
    EditedLevel level = level_;
    const LevelFragment mirrored = MirrorFragment(CopyFragment(level.grid, rect));
    ClearRect(level.grid, rect);
    // Pasted at the same top-left, so the mirrored region covers exactly the cells it came from.
    PasteFragment(level.grid, mirrored, rect.left, rect.top);
    ReplaceRecounted(level, tr("отражение слева направо"));
}

bool LevelModel::FloodFill(int column, int row, Tool tool) {
    // Only cell kinds can be flooded. The player and enemy tools find no entry here and return
    // false without changing anything.
    static constexpr std::pair<Tool, std::int16_t> kKinds[] = {
        {Tool::Empty, Empty},
        {Tool::Ladder, Ladder},
        {Tool::Brick, Brick},
        {Tool::Apple, Apple},
        {Tool::HiddenLadder, HiddenLadder},
    };
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                   [tool](const auto& pair) { return pair.first == tool; });
    if (kind == std::end(kKinds)) {
        return false;
    }
    EditedLevel level = level_;
    // False when the fill would change nothing; no undo step is pushed then.
    if (!grb::FloodFill(level.grid, column, row, kind->second)) {
        return false;
    }
    ReplaceRecounted(level, tr("заливка: %1").arg(CellKindText(kind->second)));
    return true;
}

// Takes the level by value so that the recount changes only this copy before it is compared and
// pushed.
void LevelModel::ReplaceRecounted(EditedLevel level, const QString& text) {
    if (level.applesFollowBoard) {
        level.grid.apples = BoardApples(level.grid.cells);
    }
    Replace(level, text);
}

void LevelModel::Replace(const EditedLevel& level, const QString& text) {
    if (level == level_) {
        return;
    }
    // An open stroke is closed first as its own step, so this edit follows it in the history and
    // does not get folded into it.
    EndStroke();
    // QUndoStack::push calls redo, which applies `level` and emits changed. Nothing else sets
    // level_ on this path.
    undo_.push(new LevelEdit(*this, level_, level, text));
}

}  // namespace grb
