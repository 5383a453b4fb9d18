// Runs the solver on a level in a worker thread, with progress, a cancel and the result handed
// back on the interface thread.
#include "ProofRunner.h"

#include <QMetaObject>
#include <algorithm>

namespace grb {

ProofRunner::ProofRunner(QObject* parent) : QObject(parent) {
    // Registering Proof lets the finished signal carry it over queued connections, such as the
    // ones a window on another object may make.
    qRegisterMetaType<grb::Proof>("grb::Proof");
}

ProofRunner::~ProofRunner() {
    // The worker writes into proof_, so the destructor must cancel and wait for it before that
    // member goes away; no finished is emitted here.
    Cancel();
    if (thread_ != nullptr) {
        thread_->wait();
        delete thread_;
    }
}

void ProofRunner::Start(const LevelGrid& level, bool handicap, double seconds) {
    // Wait runs Finish, so the old search's result is emitted before the fields below are reset
    // for the new one.
    if (thread_ != nullptr) {
        Cancel();
        Wait();
    }
    cancel_ = false;
    percent_ = 0;
    // Each progress post carries this number; a later Start or Abandon raises search_, so posts
    // from this search are then dropped.
    const int search = ++search_;
    SolveOptions options = options_;
    options.handicap = handicap;
    // The solver polls this atomic, so Cancel on the interface thread reaches the worker.
    options.cancel = &cancel_;
    if (seconds > 0.0) {
        options.maxSeconds = seconds;
    }
    proof_ = std::make_unique<Proof>();
    proof_->level = level;
    proof_->handicap = handicap;
    proof_->maxSeconds = options.maxSeconds;
    proof_->maxStates = options.maxStates;
    // Called on the worker: only a number crosses over, and the bar is told when it moves.
    options.progress = [this, search](double spent, std::size_t) {
        // A spent of 0.357 becomes 35; anything outside 0 to 1 is clamped to 0 or 100.
        const int percent = std::clamp(static_cast<int>(spent * 100.0), 0, 100);
        // exchange posts only when the percent changes: a hundred calls at 35 post one event.
        if (percent_.exchange(percent) != percent) {
            QMetaObject::invokeMethod(
                this,
                [this, search, percent] {
                    if (search == search_) {
                        emit progress(percent);
                    }
                },
                Qt::QueuedConnection);
        }
    };
    Proof* proof = proof_.get();
    thread_ =
        QThread::create([proof, options] { proof->result = SolveLevel(proof->level, options); });
    // Queued, so Finish runs on the runner's own thread, not the worker's.
    connect(thread_, &QThread::finished, this, &ProofRunner::Finish, Qt::QueuedConnection);
    thread_->start();
}

void ProofRunner::Cancel() {
    cancel_ = true;
}

void ProofRunner::Wait() {
    if (thread_ != nullptr) {
        thread_->wait();
        // The queued finished signal later calls Finish again; thread_ is then null, so that call
        // returns at once.
        Finish();
    }
}

void ProofRunner::Abandon() {
    if (thread_ == nullptr) {
        return;
    }
    Cancel();
    thread_->wait();
    thread_->deleteLater();
    thread_ = nullptr;
    proof_.reset();
    // Makes any progress post still queued from the abandoned search stale.
    ++search_;
}

void ProofRunner::Finish() {
    // Guards against the second call after Wait and against a call for a thread that has not
    // ended.
    if (thread_ == nullptr || !thread_->isFinished()) {
        return;
    }
    thread_->deleteLater();
    thread_ = nullptr;
    const Proof proof = std::move(*proof_);
    proof_.reset();
    emit finished(proof);
}

}  // namespace grb
