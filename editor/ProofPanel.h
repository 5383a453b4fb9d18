// The proof panel: searches for a win of the level being edited without blocking the editor,
// shows the winning key script, its length and the time the search took, and replays it on the
// board.
#pragma once

#include <QWidget>
#include <optional>

#include "BoardCanvas.h"
#include "LevelModel.h"
#include "ProofRunner.h"
#include "ReplayPlayer.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QShortcut;

namespace grb {

class ProofPanel : public QWidget {
    Q_OBJECT
public:
    ProofPanel(LevelModel& model, BoardCanvas& canvas, QWidget* parent = nullptr);

    QAction* proveAction() const { return prove_; }
    QAction* saveScriptAction() const { return saveScript_; }
    QAction* replayAction() const { return replay_; }
    QAction* pauseReplayAction() const { return pauseReplay_; }
    QAction* stepReplayAction() const { return stepReplay_; }
    ProofRunner& runner() { return runner_; }
    ReplayPlayer& replayer() { return replayer_; }
    QLabel* status() const { return status_; }
    QPlainTextEdit* scriptView() const { return script_; }

    // The last search, if it was about the level as it now stands.
    const Proof* CurrentProof() const;
    // The last search with every fifth key lost (the level's margin for people), likewise.
    const Proof* CurrentMargin() const;
    QLabel* marginLabel() const { return margin_; }
    QProgressBar* progressBar() const { return bar_; }
    // «Искать дольше»: shown beside an answer that ran out of time.
    QPushButton* longerButton() const { return longer_; }
    bool IsProven() const;
    // The grbsim script of the current proof; empty without one.
    QString Script() const;

    // Starts a search of the level as it stands.
    void Prove();
    // Searches the level again with twice the time of the search that ran out of it.
    void ProveLonger();
    // Searches now and waits, with a window showing the progress and a cancel button; true when
    // the level is proven (at once when it already was).
    bool ProveAndWait(QWidget* parent);
    // Writes the script to a file; returns the reason for the user when it cannot.
    std::optional<QString> SaveScript(const QString& path) const;
    // The number the script's "level" line names: the level's place in its set.
    void SetLevelNumber(int number);

signals:
    void proofFinished(bool solved);

private:
    // Starts the search for a win, with `seconds` for its time limit when above 0.
    void StartProof(double seconds);
    void ShowProof(const Proof& proof);
    void ShowState();
    QString MarginText() const;
    void ToggleReplay();
    void ShowReplayedTick(int tick);

    LevelModel& model_;
    BoardCanvas& canvas_;
    ProofRunner runner_;
    ReplayPlayer replayer_;
    std::optional<Proof> proof_;
    std::optional<Proof> marginProof_;
    bool cancelled_ = false;
    bool marginRunning_ = false;  // the search under way is the margin's
    int levelNumber_ = 1;
    QShortcut* stopReplay_ = nullptr;
    QAction* pauseReplay_ = nullptr;
    QAction* stepReplay_ = nullptr;
    QString replayNote_;  // how the last replay ended, shown with the proof
    QAction* prove_ = nullptr;
    QAction* saveScript_ = nullptr;
    QAction* replay_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* longer_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* margin_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    QComboBox* speed_ = nullptr;
};

// Seconds as the editor shows them: "0,35 с".
QString SecondsText(double seconds);

// The lines of a grbsim script (first and last, from 0) that press the key of player tick
// `tick` (from 1) or wait through it; line 0, the level's, before the first tick.
std::pair<int, int> ScriptLinesOfTick(const QString& script, int tick);

}  // namespace grb
