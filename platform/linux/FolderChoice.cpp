// The game's folders on Linux: the facts of the program's place and the user's folders, and the
// lock that lets copies of the game take the shared working copy in turn.
#include "FolderChoice.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace grb {

namespace fs = std::filesystem;

namespace {

// How long a load waits for another copy of the game to finish its own: a load takes
// milliseconds, so only a stopped or hung process holds the lock that long. The load then goes
// on; at worst it reads a working copy that is not its own and reports the level as damaged.
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockPoll = std::chrono::milliseconds(5);

// The working copy in the Media folder with an advisory lock on that folder, held until the
// load has read it.
class LockedWorkingCopy final : public WorkingCopy {
public:
    LockedWorkingCopy(fs::path path, int folder) : WorkingCopy(std::move(path)), folder_(folder) {}
    ~LockedWorkingCopy() override {
        if (folder_ >= 0) {
            close(folder_);  // lets go of the lock
        }
    }

private:
    int folder_;
};

// An open descriptor of the folder, locked; -1 when it cannot be opened, or (with `wait` false)
// when another load holds the lock.
int LockFolder(const fs::path& folder, bool wait) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    const auto end = std::chrono::steady_clock::now() + kLockWait;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;  // a file system without locks: nothing to wait for
        }
        if (!wait) {
            close(descriptor);
            return -1;
        }
        if (std::chrono::steady_clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    return descriptor;
}

class SystemFolders final : public GameFolders {
public:
    using GameFolders::GameFolders;

    std::unique_ptr<WorkingCopy> MakeWorkingCopy() override {
        if (!IsPortable()) {
            return GameFolders::MakeWorkingCopy();
        }
        return std::make_unique<LockedWorkingCopy>(DataFile(kWorkingCopyName),
                                                   LockFolder(DataFolder(), true));
    }

    void RemoveLeftoverWorkingCopy() override {
        if (!IsPortable()) {
            GameFolders::RemoveLeftoverWorkingCopy();
            return;
        }
        // A copy of the game loading a level right now owns the working copy, and deletes it.
        const int lock = LockFolder(DataFolder(), false);
        if (lock >= 0) {
            GameFolders::RemoveLeftoverWorkingCopy();
            close(lock);
        }
    }
};

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

fs::path HomeFolder() {
    if (const std::optional<std::string> home = Environment("HOME")) {
        if (fs::path(*home).is_absolute()) {
            return *home;
        }
    }
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_dir != nullptr) {
        return user->pw_dir;
    }
    return "/";
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsWritable(const fs::path& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsPrivateFolder(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

fs::path ProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return fs::current_path(error);
    }
    return self.parent_path();
}

FolderFacts SystemFolderFacts() {
    FolderFacts facts;
    facts.programFolder = ProgramFolder();
    facts.installedMedia = {GRB_MEDIA_FROM_GAMES, GRB_MEDIA_FROM_BIN};
    facts.environment = &Environment;
    facts.home = HomeFolder();
    facts.isFolder = &IsFolder;
    facts.isWritable = &IsWritable;
    facts.isPrivateFolder = &IsPrivateFolder;
    return facts;
}

std::unique_ptr<GameFolders> MakeSystemFolders(FolderPlan plan) {
    return std::make_unique<SystemFolders>(std::move(plan));
}

fs::path HelperProgram(std::string_view name) {
    const fs::path folder = ProgramFolder();
    const fs::path beside = folder / name;
    if (access(beside.c_str(), X_OK) == 0) {
        return beside;
    }
    return (folder / GRB_HELPERS_FROM_GAMES / name).lexically_normal();
}

}  // namespace grb
