// The level set panel: a Media folder's levels as thumbnails, to open, reorder by dragging, add
// to and remove from, and to prove as a whole.
#pragma once

#include <QList>
#include <QUndoStack>
#include <QWidget>
#include <functional>
#include <vector>

#include "LevelSet.h"
#include "ProofRunner.h"

class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace grb {

class LevelSetPanel : public QWidget {
    Q_OBJECT
public:
    explicit LevelSetPanel(QWidget* parent = nullptr);

    LevelSet& set() { return set_; }
    QListWidget* list() const { return list_; }
    QPushButton* playButton() const { return play_; }
    QLabel* summary() const { return summary_; }
    ProofRunner& runner() { return runner_; }

    // Opens a folder; the reason for the user when it cannot.
    std::optional<QString> OpenFolder(const QString& folder);
    // Reads the set and its levels again (what another window or program changed too) and
    // redraws the thumbnails.
    void Reload();
    // The set's own history: reordering, adding, copying and removing levels, each one step
    // that undo takes back on the files.
    QUndoStack* history() { return &history_; }
    // Moves level `from` to `to`, as a drag does.
    std::optional<QString> MoveLevel(int from, int to);
    std::optional<QString> RemoveLevel(int number);
    // A copy of level `number` becomes the level right after it; those after move up by one.
    std::optional<QString> DuplicateLevel(int number);
    std::optional<QString> AppendLevel(const std::string& bytes);
    // Proves every level in turn; the summary tells how it went.
    void ProveAll();
    bool proving() const { return proving_ > 0; }
    // Marks the level open in the editor and selects it; 0 when the open level is not one of
    // the set's.
    void ShowOpenLevel(int number);
    int openLevel() const { return openLevel_; }

signals:
    void openRequested(const QString& path);
    // The levels have new numbers: the level that was number i + 1 is now newNumbers[i], 0 when
    // it was removed.
    void levelsRenumbered(const QList<int>& newNumbers);
    void addRequested();
    // The level maker wants to choose another set folder.
    void folderRequested();
    // ... or to play the set in the game.
    void playRequested();
    void provedAll();

private:
    // The changes themselves, without a step of history.
    std::optional<QString> Move(int from, int to);
    std::optional<QString> Remove(int number);
    std::optional<QString> Insert(int number, const std::string& bytes);
    void Remember(const QString& text, std::function<std::optional<QString>()> redo,
                  std::function<std::optional<QString>()> undo);
    void ProveNext();
    void ReportProof(const Proof& proof);
    void ShowProblem(const std::optional<QString>& problem);
    void UpdateButtons();
    void MarkOpenLevel();
    // An item's text: the level's number on the first line, what is known of it below.
    void Describe(QListWidgetItem* item, int number, const QString& state);
    void KeepWideEnough();
    enum class MarginState { Searching, WithRoom, WithoutMistakes, Unknown };
    struct ProvenState {
        long long moves;
        double seconds;
        MarginState margin;
    };
    // A proven level's lines: the moves, the seconds and its margin for a player.
    QString StateText(const ProvenState& proven) const;

    LevelSet set_;
    ProofRunner runner_;
    QUndoStack history_;
    // The set's folder: what changes there from elsewhere is shown at once.
    QFileSystemWatcher* watcher_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* proveAll_ = nullptr;
    QPushButton* play_ = nullptr;
    int proving_ = 0;    // the level being proven, 0 when none
    int openLevel_ = 0;  // the level open in the editor, 0 when none of the set's
    std::vector<std::pair<int, SolveResult>> results_;
    int withRoom_ = 0;  // levels proven with a margin in the run under way
};

}  // namespace grb
