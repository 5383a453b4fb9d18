// The level being edited: its board and figures, the file it came from, and every change as
// one step of an undo stack.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <optional>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelFile.h"
#include "LevelFragment.h"

namespace grb {

// What the pointer paints: a kind of cell, the player's start or an enemy.
enum class Tool { Empty, Ladder, Brick, Apple, HiddenLadder, Player, Enemy };
inline constexpr int kToolCount = 7;

// The level as undo remembers it.
struct EditedLevel {
    LevelGrid grid;
    bool applesFollowBoard = true;  // the apple count is the number of apples on the board

    bool operator==(const EditedLevel&) const = default;
};

class LevelModel : public QObject {
    Q_OBJECT
public:
    explicit LevelModel(QObject* parent = nullptr);
    ~LevelModel() override;

    const LevelGrid& grid() const { return level_.grid; }
    const EditedLevel& level() const { return level_; }
    bool applesFollowBoard() const { return level_.applesFollowBoard; }
    QUndoStack* undoStack() { return &undo_; }

    // The file: empty path for a level never saved.
    const QString& path() const { return path_; }
    LevelFormat format() const { return format_; }
    // Whether the level differs from its file; a level without a file is measured against a
    // fresh one. The undo stack's clean state says it.
    bool isModified() const { return !undo_.isClean(); }
    // The level's number for a grbsim script: the file's name when it is a number ("7.grb").
    int levelNumber() const;

    // A fresh level: a floor of brick along the bottom and the player on it, no file.
    void NewLevel();
    // Reads and parses the file without touching the level being edited; on failure returns
    // the reason for the user. A grid source without a player opens without one, to be mended.
    static std::optional<QString> Read(const QString& path, LevelFile& level);
    // Puts a level read from `path` in place of the one being edited, with no unsaved changes.
    void Load(const QString& path, LevelFile level);
    // Read, then Load; on failure returns the reason for the user and changes nothing.
    std::optional<QString> Open(const QString& path);
    // Writes the level: packed for a name ending in ".grb", else a grid source (or a plain level
    // text when that is what was opened there). On failure returns the reason for the user and
    // leaves the file as it was. Only a grid source holds a level without a player.
    std::optional<QString> Save(const QString& path);
    // The file has moved (a level set renumbered it), or is gone (an empty path): the level is
    // then unsaved, unless it is a fresh level's board, which a new level is anyway.
    void SetPath(const QString& path);
    // The level as it stands was written to `path` (FileBytes' bytes, by a level set): that
    // file becomes its own, as after Save.
    void WrittenTo(const QString& path);
    // The bytes Save would write for that name, or the reason it cannot.
    std::optional<QString> FileBytes(const QString& path, std::string& bytes) const;

    // Painting. A stroke (press, drag, release) is one undo step; a cell painted outside a
    // stroke is one of its own.
    void BeginStroke(const QString& text);
    void Paint(int column, int row, Tool tool);
    void Clear(int column, int row);  // the enemy there, else the player, else the cell's kind
    void EndStroke();
    // Fills the rectangle between two cells (inclusive) with a kind of cell, or clears it.
    void Fill(int column0, int row0, int column1, int row1, std::optional<Tool> tool);

    // The apple count: the board's own, or one the author sets.
    void SetApplesFollowBoard(bool follow);
    void SetAppleCount(int count);

    // Puts a whole level in place as one undo step (a level taken from elsewhere).
    void Replace(const EditedLevel& level, const QString& text);

    // Regions of the board, each change one undo step.
    LevelFragment Copy(const CellRect& rect) const { return CopyFragment(level_.grid, rect); }
    // Empties the rectangle, figures included (cut and delete).
    void ClearRegion(const CellRect& rect, const QString& text);
    // Puts the fragment with its top left corner at the cell.
    void Paste(const LevelFragment& fragment, int column, int row);
    // Moves the rectangle's cells and figures so that its top left corner comes to the cell.
    void MoveRegion(const CellRect& rect, int column, int row);
    // Mirrors the rectangle left to right.
    void MirrorRegion(const CellRect& rect);
    // Gives the tool's kind of cell to the cell and every cell of its kind joined to it side by
    // side; false when that changes nothing (the same kind, or a figure for a tool).
    bool FloodFill(int column, int row, Tool tool);

    std::vector<LevelProblem> Problems() const { return FindLevelProblems(level_.grid); }
    bool hasPlayer() const { return HasPlayer(level_.grid); }
    // Why the level cannot be played or searched for a win as it stands (it has no player), for
    // the user; nullopt when it can.
    std::optional<QString> WhyNotPlayable() const;

signals:
    // The board, the figures or the apple count changed (an edit, undo, redo, new or open).
    void changed();
    // The file, its name or whether it has unsaved changes.
    void documentChanged();
    // Another level took the place of the one being edited: a new one or one read from a file
    // (not an edit, which undo takes back). What was found out about the old one no longer
    // holds, even where the boards are alike. Comes after changed().
    void documentReplaced();

private:
    friend class LevelEdit;
    static EditedLevel FreshLevel();
    // The undo history starts again at the level as it stands, which is its file's.
    void ForgetHistory();
    void Apply(const EditedLevel& level);
    void ApplyPaint(int column, int row, Tool tool);
    void ApplyClear(int column, int row);
    void Recount();
    void Push(const EditedLevel& before, const QString& text);
    // Replace, with the apple count following the board if it does.
    void ReplaceRecounted(EditedLevel level, const QString& text);

    EditedLevel level_;
    QUndoStack undo_;
    QString path_;
    LevelFormat format_ = LevelFormat::Packed;
    std::vector<std::string> comments_;
    std::optional<EditedLevel> strokeBefore_;
    QString strokeText_;
};

}  // namespace grb
