// Runs the solver on a level in a worker thread, with progress, a cancel and the result handed
// back on the interface thread.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>
#include <optional>

#include "LevelSource.h"
#include "Solver.h"

namespace grb {

// A finished search and the level it was about.
struct Proof {
    LevelGrid level;
    SolveResult result;
    bool handicap = false;      // searched with every fifth key lost
    double maxSeconds = 0.0;    // the search's time limit, 0 for none
    std::size_t maxStates = 0;  // its limit of positions, 0 for none
};

class ProofRunner : public QObject {
    Q_OBJECT
public:
    explicit ProofRunner(QObject* parent = nullptr);
    ~ProofRunner() override;

    bool running() const { return thread_ != nullptr; }
    // The limits of each search: time, positions and memory; the bar's full length is the
    // time or the positions, whichever runs out first.
    SolveOptions& options() { return options_; }

    // Starts a search of `level`, with every fifth key lost if `handicap`, and `seconds` for its
    // time limit instead of the options' when above 0; one already running is cancelled first
    // and its result dropped.
    void Start(const LevelGrid& level, bool handicap = false, double seconds = 0.0);
    void Cancel();
    // Blocks until the search under way, if any, has ended and its result has been handed on.
    void Wait();
    // Cancels the search under way, if any, and waits for it to end; its result and its
    // progress are dropped, not handed on.
    void Abandon();

signals:
    void progress(int percent);
    void finished(const grb::Proof& proof);

private:
    void Finish();

    SolveOptions options_;
    QThread* thread_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::atomic<int> percent_{0};
    // Counts the searches started: the bar's news of one that has ended is late and dropped.
    int search_ = 0;
    std::unique_ptr<Proof> proof_;  // written by the worker, read once it has ended
};

}  // namespace grb
