// Runs the solver on a level in a worker thread, with progress, a cancel and the result handed
// back on the interface thread.
#include "ProofRunner.h"

#include <QMetaObject>
#include <algorithm>

namespace grb {

ProofRunner::ProofRunner(QObject* parent) : QObject(parent) {
    qRegisterMetaType<grb::Proof>("grb::Proof");
}

ProofRunner::~ProofRunner() {
    Cancel();
    if (thread_ != nullptr) {
        thread_->wait();
        delete thread_;
    }
}

void ProofRunner::Start(const LevelGrid& level, bool handicap) {
    if (thread_ != nullptr) {
        Cancel();
        Wait();
    }
    cancel_ = false;
    percent_ = 0;
    proof_ = std::make_unique<Proof>();
    proof_->level = level;
    proof_->handicap = handicap;
    SolveOptions options = options_;
    options.handicap = handicap;
    options.cancel = &cancel_;
    // Called on the worker: only a number crosses over, and the bar is told when it moves.
    options.progress = [this, budget = options.maxStates](std::size_t explored) {
        const int percent = static_cast<int>(std::min<std::size_t>(100, explored * 100 / budget));
        if (percent_.exchange(percent) != percent) {
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
        }
    };
    Proof* proof = proof_.get();
    thread_ =
        QThread::create([proof, options] { proof->result = SolveLevel(proof->level, options); });
    connect(thread_, &QThread::finished, this, &ProofRunner::Finish, Qt::QueuedConnection);
    thread_->start();
}

void ProofRunner::Cancel() {
    cancel_ = true;
}

void ProofRunner::Wait() {
    if (thread_ != nullptr) {
        thread_->wait();
        Finish();
    }
}

void ProofRunner::Finish() {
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
