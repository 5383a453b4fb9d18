// The game's folders on Windows: the facts of the program's place and the user's folders, and
// the lock that lets copies of the game take the shared working copy in turn. Wide-character
// calls throughout, so that folders named in any language work whatever the code page.
#include "FolderChoice.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "WideText.h"

namespace grb {

namespace fs = std::filesystem;

namespace {

// How long a load waits for another copy of the game to finish its own: a load takes
// milliseconds, so only a stopped or hung process holds the lock that long. The load then goes
// on; at worst it reads a working copy that is not its own and reports the level as damaged.
constexpr DWORD kLockWaitMs = 5000;

// A lock file in the folder that only one handle at a time may open, held until the load has
// read the working copy. The system closes it, and so deletes it, when its owner dies.
class FolderLock {
public:
    FolderLock(const fs::path& folder, DWORD waitMs) {
        const fs::path file = folder / L"_ItLevel.lock";
        const ULONGLONG end = GetTickCount64() + waitMs;
        for (;;) {
            handle_ = CreateFileW(
                file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                nullptr);
            if (handle_ != INVALID_HANDLE_VALUE) {
                held_ = true;
                return;
            }
            // Another handle has it open, or is deleting it as it closes.
            const DWORD why = GetLastError();
            if (why != ERROR_SHARING_VIOLATION && why != ERROR_ACCESS_DENIED) {
                held_ = true;  // a folder that takes no lock file: nothing to wait for
                return;
            }
            if (GetTickCount64() >= end) {
                return;
            }
            Sleep(5);
        }
    }
    ~FolderLock() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return held_; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool held_ = false;
};

class LockedWorkingCopy final : public WorkingCopy {
public:
    LockedWorkingCopy(fs::path path, const fs::path& folder)
        : WorkingCopy(std::move(path)), lock_(folder, kLockWaitMs) {}

private:
    FolderLock lock_;
};

class SystemFolders final : public GameFolders {
public:
    using GameFolders::GameFolders;

    std::unique_ptr<WorkingCopy> MakeWorkingCopy() override {
        if (!IsPortable()) {
            return GameFolders::MakeWorkingCopy();
        }
        return std::make_unique<LockedWorkingCopy>(DataFile(kWorkingCopyName), DataFolder());
    }

    void RemoveLeftoverWorkingCopy() override {
        if (!IsPortable()) {
            GameFolders::RemoveLeftoverWorkingCopy();
            return;
        }
        // A copy of the game loading a level right now owns the working copy, and deletes it.
        const FolderLock lock(DataFolder(), 0);
        if (lock.Held()) {
            GameFolders::RemoveLeftoverWorkingCopy();
        }
    }
};

std::optional<std::string> Environment(const char* name) {
    const std::wstring wideName = WideFromUtf8(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    value.resize(length);
    return Utf8FromWide(value);
}

fs::path HomeFolder() {
    if (const std::optional<std::string> home = Environment("USERPROFILE")) {
        const fs::path folder(std::u8string(home->begin(), home->end()));
        if (folder.is_absolute()) {
            return folder;
        }
    }
    return L"C:\\";
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Whether a file can be made in the folder: what the folder's access list says for this user,
// asked the only way that takes every rule into account.
bool IsWritable(const fs::path& folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t name[64];
        std::swprintf(name, 64, L".grubbleton-write-test-%lu-%d", GetCurrentProcessId(), attempt);
        const fs::path probe = folder / name;
        const HANDLE file =
            CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return false;
        }
    }
    return false;
}

bool IsPrivateFolder(const fs::path&) {
    return false;  // no such folder on Windows: the temporary folder is the player's own
}

}  // namespace

fs::path ProgramFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            std::error_code error;
            return fs::current_path(error);
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return fs::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

FolderFacts SystemFolderFacts() {
    FolderFacts facts;
    facts.programFolder = ProgramFolder();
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
    fs::path file = ProgramFolder() / fs::path(std::u8string(name.begin(), name.end()));
    if (!file.has_extension()) {
        file += L".exe";
    }
    return file;
}

}  // namespace grb
