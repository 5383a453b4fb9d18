// A disk with no room left, as the process sees it while one of these lives.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace grb::test {

// Lowers the process's file size limit so that no regular file grows beyond `room` bytes: a
// write past it fails as on a full disk (with EFBIG, the limit's own reason), while the files
// already there stay readable. The signal the kernel sends for it is ignored, as a write then
// fails instead of ending the process. Both are restored on leaving.
class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0) {
        getrlimit(RLIMIT_FSIZE, &before_);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &signalBefore_);
        rlimit none = before_;
        none.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        sigaction(SIGXFSZ, &signalBefore_, nullptr);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    struct sigaction signalBefore_ {};
};

}  // namespace grb::test
