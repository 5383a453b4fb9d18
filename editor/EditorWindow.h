// The level editor's main window: the board with its palette, the checks, the proof and the
// level set beside it, and the menus that open, save and play levels.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <filesystem>

#include "BoardCanvas.h"
#include "ChecksPanel.h"
#include "LevelModel.h"
#include "LevelSetPanel.h"
#include "ProofPanel.h"
#include "ToolPalette.h"

class QDockWidget;
class QUndoGroup;
class QMenu;

namespace grb {

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    // `media`: the game's Media folder beside the program, for sounds and the level set.
    explicit EditorWindow(std::filesystem::path media, QWidget* parent = nullptr);
    ~EditorWindow() override;

    LevelModel& model() { return model_; }
    BoardCanvas* canvas() const { return canvas_; }
    ToolPalette* palette() const { return palette_; }
    ChecksPanel* checks() const { return checks_; }
    ProofPanel* proof() const { return proof_; }
    LevelSetPanel* levelSet() const { return levelSet_; }
    QLabel* cellLabel() const { return cellLabel_; }
    QAction* requireProofAction() const { return requireProof_; }
    QAction* playAction() const { return play_; }
    QMenu* recentMenu() const { return recent_; }

    // The commands of the file menu; each asks before unsaved changes are lost, and says what
    // went wrong in a message window. True when done. A file is read before the question: one
    // that cannot be opened costs no question.
    bool NewLevel();
    bool OpenFile(const QString& path);
    bool Save();
    bool SaveAs();
    bool SaveTo(const QString& path);
    bool OpenLevelSet(const QString& folder);
    // Adds the level as the last one of the open set, once the level maker has agreed to the
    // number it gets. A level with a file of its own is copied and its file stays the one
    // edited; a level never saved becomes the set's new file.
    bool AddToLevelSet();
    // Asks for a level set folder and opens it.
    void ChooseLevelSet();
    // Makes an empty set in the folder (made if need be): its Levels.ini, and opens it. A folder
    // that holds levels already is refused.
    bool NewLevelSet(const QString& folder);
    // Writes the open set, checked as the game checks it, into one file to share (a ZIP
    // archive that `grubbleton --levels FILE` plays); read back before it is written.
    bool ExportLevelSet(const QString& path);
    // Starts the game on the open set, once the level being edited is saved or dropped.
    bool PlayLevelSet();
    // The game's program, beside the editor's unless set.
    void SetGameProgram(const QString& program) { gameProgram_ = program; }
    // Before the level is set aside: unsaved changes are saved, dropped, or the command is
    // called off (false).
    bool MaySetLevelAside();
    void TestPlay();
    // Test play with the player starting at the cell instead of his own; false off the board.
    bool TestPlayFrom(QPoint cell);
    // ... at the selected cell, else at the one under the pointer.
    void ChooseTestStart();
    QAction* enemiesInTestPlayAction() const { return enemiesInTestPlay_; }
    // The selection (the whole board when nothing is selected) to the clipboard as level text.
    void CopySelection();
    // The clipboard's level text onto the board, selected; false when it holds none.
    bool PasteClipboard();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildRegionActions(QMenu* edit);
    void StartTestPlay(LevelGrid grid);
    CellRect RegionOrBoard() const;
    void BuildDocks();
    void UpdateTitle();
    void ShowCell(int column, int row);
    void RememberRecent(const QString& path);
    void RebuildRecentMenu();
    void Warn(const QString& text);
    void Renumbered(const QList<int>& numbers);
    // The level's number in the open set, else the one its file name gives.
    int LevelNumber() const;
    // The set panel and the proof follow the open level's file and number.
    void FollowOpenLevel();
    // Where a file dialog starts: the folder last chosen in one, else the user's documents, never
    // the game's own Media folder on a first start.
    QString StartFolder() const;
    // Whether the folder is the game's own Media folder or inside it, where a portable copy
    // keeps the levels it ships.
    bool InGameMedia(const QString& folder) const;
    // Where the save dialog starts: the level's own file, unless that is one of the game's.
    QString SaveStart() const;
    void WarnUnproven();
    void RememberFolder(const QString& path);

    std::filesystem::path media_;
    LevelModel model_;
    BoardCanvas* canvas_ = nullptr;
    ToolPalette* palette_ = nullptr;
    ChecksPanel* checks_ = nullptr;
    ProofPanel* proof_ = nullptr;
    LevelSetPanel* levelSet_ = nullptr;
    QLabel* cellLabel_ = nullptr;
    QDockWidget* setDock_ = nullptr;
    QPoint hovered_{-1, -1};
    QAction* requireProof_ = nullptr;
    QAction* play_ = nullptr;
    QAction* enemiesInTestPlay_ = nullptr;
    QUndoGroup* history_ = nullptr;  // the level's undo and the set's
    QAction* cut_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* delete_ = nullptr;
    QMenu* recent_ = nullptr;
    QString gameProgram_;
};

}  // namespace grb
