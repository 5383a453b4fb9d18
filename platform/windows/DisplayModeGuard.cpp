// The watcher that puts the desktop's display mode back when the program ends in full screen.
#include "DisplayModeGuard.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FolderChoice.h"
#include "WideText.h"

// GuardDisplayMode starts grbmodeguard.exe (beside the program) with the desktop's mode, a
// handle of this process and the other end of a pipe: the two handles it inherits, and no
// other. However the program ends (an exit, a crash, TerminateProcess from the task manager),
// its process ends and its end of the pipe closes with it; the watcher, seeing that without
// "done" first, puts the mode back. ReleaseDisplayModeGuard says "done" once the program has put
// the mode back itself. A write to a pipe whose watcher is gone just fails.
//
// A crash does not end the process at once: Windows first reports it, in a window of its own,
// while the display still runs in the game's mode. So an unhandled exception asks the watcher to
// put the mode back now ("restore") and waits for its answer (two seconds at most); then the
// filter that was there before goes on as it would have. The end of the session needs nothing:
// the switch was never written to the registry, so the next session starts in the desktop's mode.

namespace grb {
namespace {

namespace fs = std::filesystem;

// Set (by tests only), the watcher's display is this text file instead of the real one.
constexpr const wchar_t* kStateFileVariable = L"GRB_MODEGUARD_STATE_FILE";
constexpr const char* kWatcherName = "grbmodeguard";

// How long a crash waits for the watcher to restore the mode.
constexpr ULONGLONG kRestoreWaitMs = 2000;
// How long ReleaseDisplayModeGuard waits for the watcher to end.
constexpr DWORD kReleaseWaitMs = 1000;

// Our end of the watcher's pipe, nullptr while no watcher runs; the exception filter reads it.
std::atomic<HANDLE> gWatcherPipe{nullptr};
HANDLE gWatcherProcess = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER gPreviousFilter = nullptr;

// Allocates nothing: the exception filter sends with it.
bool SendAll(HANDLE pipe, std::string_view text) {
    while (!text.empty()) {
        DWORD sent = 0;
        if (!WriteFile(pipe, text.data(), static_cast<DWORD>(text.size()), &sent, nullptr)) {
            return false;
        }
        text.remove_prefix(sent);
    }
    return true;
}

// Discards what the watcher sends until a line ends; returns whether that came within about
// `waitMs`. Allocates nothing.
bool AwaitAnswer(HANDLE pipe, ULONGLONG waitMs) {
    const ULONGLONG end = GetTickCount64() + waitMs;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            return false;  // the watcher is gone
        }
        if (available > 0) {
            char buffer[64];
            DWORD got = 0;
            if (!ReadFile(pipe, buffer, sizeof buffer < available ? sizeof buffer : available, &got,
                          nullptr)) {
                return false;
            }
            if (std::memchr(buffer, '\n', got) != nullptr) {
                return true;
            }
        } else if (GetTickCount64() >= end) {
            return false;
        } else {
            Sleep(10);
        }
    }
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception) {
    const HANDLE pipe = gWatcherPipe.load();
    if (pipe != nullptr && SendAll(pipe, "restore\n")) {
        AwaitAnswer(pipe, kRestoreWaitMs);
    }
    return gPreviousFilter != nullptr ? gPreviousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void InstallCrashFilter() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    gPreviousFilter = SetUnhandledExceptionFilter(&OnUnhandledException);
}

// What went wrong, and Windows' error for it (read first, before anything can change it).
void Complain(const char* what, const fs::path& program = {}) {
    const DWORD error = GetLastError();
    std::fprintf(stderr, "display mode watcher: %s%s (error %lu)\n", what,
                 Utf8FromWide(program.native()).c_str(), error);
}

std::wstring Environment(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length < value.size()) {
            value.resize(length);  // 0 when unset
            return value;
        }
        value.resize(length);
    }
}

// One argument as the runtime's parser reads it back: in quotes, with the backslashes that end
// up before a quote doubled.
std::wstring Quoted(std::wstring_view argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring HandleText(HANDLE handle) {
    return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle));
}

// Starts the watcher with exactly `inherited` of our handles (all inheritable); returns its
// process, or nullptr.
HANDLE StartProcess(const fs::path& program, std::wstring commandLine,
                    std::vector<HANDLE> inherited) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) {
        Complain("no attribute list");
        return nullptr;
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    // No busy cursor for a program that never shows a window.
    startup.StartupInfo.dwFlags = STARTF_FORCEOFFFEEDBACK;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION process{};
    if (UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                  inherited.data(), inherited.size() * sizeof(HANDLE), nullptr,
                                  nullptr)) {
        // A job that ends its processes together (a launcher's, say) would end the watcher with
        // the game: it leaves the game's job where the job lets it.
        constexpr DWORD kFlags = EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW;
        bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                      kFlags | CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr,
                                      &startup.StartupInfo, &process);
        if (!started && GetLastError() == ERROR_ACCESS_DENIED) {
            started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                     kFlags, nullptr, nullptr, &startup.StartupInfo, &process);
        }
        if (!started) {
            Complain("cannot start ", program);
        }
    } else {
        Complain("no handle list");
    }
    DeleteProcThreadAttributeList(attributes);
    if (process.hThread != nullptr) {
        CloseHandle(process.hThread);
    }
    return process.hProcess;
}

void StartWatcher(const DisplayModeValue& desktop) {
    const fs::path program = HelperProgram(kWatcherName);
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "%s is missing: the display mode is not guarded\n",
                     Utf8FromWide(program.native()).c_str());
        return;
    }
    // The pipe is named for this process, this moment and this watcher, and made only if no
    // other has that name; it takes the one client we connect at once, and nobody else's.
    static unsigned started = 0;
    const std::wstring name = L"\\\\.\\pipe\\grubbleton-modeguard-" +
                              std::to_wstring(GetCurrentProcessId()) + L'-' +
                              std::to_wstring(GetTickCount64()) + L'-' + std::to_wstring(++started);
    const HANDLE ours = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 512, 512,
        0, nullptr);
    if (ours == INVALID_HANDLE_VALUE) {
        Complain("no pipe");
        return;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    // The watcher's end, opened for overlapped reads: it waits for a request and for the game's
    // end at once.
    const HANDLE theirs = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable,
                                      OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    HANDLE game = nullptr;
    if (theirs == INVALID_HANDLE_VALUE ||
        (!ConnectNamedPipe(ours, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) ||
        !DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &game,
                         SYNCHRONIZE, TRUE, 0)) {
        Complain("no handles for the watcher");
        if (theirs != INVALID_HANDLE_VALUE) {
            CloseHandle(theirs);
        }
        CloseHandle(ours);
        return;
    }

    std::wstring commandLine = Quoted(program.native());
    if (const std::wstring stateFile = Environment(kStateFileVariable); !stateFile.empty()) {
        commandLine += L" --state-file " + Quoted(stateFile);
    }
    commandLine += L" --game " + HandleText(game) + L" --pipe " + HandleText(theirs) + L' ' +
                   std::to_wstring(desktop.width) + L' ' + std::to_wstring(desktop.height) + L' ' +
                   std::to_wstring(desktop.bitsPerPixel);
    const HANDLE process = StartProcess(program, std::move(commandLine), {theirs, game});
    CloseHandle(theirs);
    CloseHandle(game);
    if (process == nullptr) {
        CloseHandle(ours);
        return;
    }
    gWatcherProcess = process;
    gWatcherPipe.store(ours);
}

// Waits a while for the watcher to end, then closes our end of its pipe.
void LetGoOfWatcher(HANDLE pipe) {
    if (gWatcherProcess != nullptr) {
        WaitForSingleObject(gWatcherProcess, kReleaseWaitMs);
        CloseHandle(gWatcherProcess);
        gWatcherProcess = nullptr;
    }
    CloseHandle(pipe);
}

}  // namespace

void GuardDisplayMode(const DisplayModeValue& desktop) {
    InstallCrashFilter();
    if (const HANDLE pipe = gWatcherPipe.load(); pipe != nullptr) {
        const std::string line = "mode " + std::to_string(desktop.width) + ' ' +
                                 std::to_string(desktop.height) + ' ' +
                                 std::to_string(desktop.bitsPerPixel) + '\n';
        if (SendAll(pipe, line)) {
            return;
        }
        gWatcherPipe.store(nullptr);  // the watcher is gone: start another
        LetGoOfWatcher(pipe);
    }
    StartWatcher(desktop);
}

void ReleaseDisplayModeGuard() {
    const HANDLE pipe = gWatcherPipe.exchange(nullptr);
    if (pipe == nullptr) {
        return;
    }
    SendAll(pipe, "done\n");
    LetGoOfWatcher(pipe);
}

}  // namespace grb
