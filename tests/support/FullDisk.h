// Disk failures as the process sees them: no room left while a FullDisk lives, and a file
// whose every read fails.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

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

// Puts at `path` a file that opens but fails every read (EIO), as a file on a failing disk
// does: a link to this process's own memory, read from address 0, which is never mapped.
inline void LinkToUnreadableFile(const std::filesystem::path& path) {
    std::filesystem::create_symlink("/proc/self/mem", path);
}

}  // namespace grb::test
