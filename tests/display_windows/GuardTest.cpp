// The display mode watcher on Windows: a game process that ends in full screen, killed, crashed
// or just gone, gets the desktop's mode back; one that put it back itself does not.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "DisplayModeGuard.h"
#include "FolderChoice.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

constexpr DisplayModeValue kDesktop{1024, 768, 32};
constexpr DisplayModeValue kFullScreen{640, 480, 32};

constexpr const wchar_t* kStateFileVariable = L"GRB_MODEGUARD_STATE_FILE";
constexpr std::wstring_view kGameFlag = L"--guarded-game=";
// What a game prints on a line of its own once its guard is up.
constexpr const char* kGuarded = "guarded";
// A game's exit code when the desktop's mode was not back before it ended, and when the display
// changed while it ran.
constexpr UINT kNotRestoredInTime = 4;
constexpr UINT kChangedWhileRunning = 5;

template <typename Read, typename Value>
bool BecomesWithin(Read read, const Value& expected, DWORD timeMs) {
    const ULONGLONG end = GetTickCount64() + timeMs;
    while (!(read() == expected)) {
        if (GetTickCount64() > end) {
            return false;
        }
        Sleep(10);
    }
    return true;
}

DisplayModeValue ReadMode(const fs::path& file) {
    std::ifstream in(file);
    DisplayModeValue mode;
    in >> mode.width >> mode.height >> mode.bitsPerPixel;
    return mode;
}

fs::path StateFilePath() {
    wchar_t path[MAX_PATH * 2];
    const DWORD length = GetEnvironmentVariableW(kStateFileVariable, path, std::size(path));
    return length > 0 && length < std::size(path) ? fs::path(path) : fs::path();
}

// The game a test starts: this program, run with --guarded-game=NAME.

// The games' names are ASCII.
std::wstring Wide(std::string_view name) {
    return {name.begin(), name.end()};
}

void SayGuarded() {
    std::puts(kGuarded);
    std::fflush(stdout);
}

void Die() {
    TerminateProcess(GetCurrentProcess(), 9);
}

// Ends the game if its display has changed within a while: a watcher let go of in the wrong way
// puts the mode back under a game that still runs in full screen.
void DieIfTheDisplayChanges() {
    Sleep(500);
    if (!(ReadMode(StateFilePath()) == kFullScreen)) {
        TerminateProcess(GetCurrentProcess(), kChangedWhileRunning);
    }
}

// What Windows would do next, report the crash, is left out: the game ends at once, telling
// whether its mode was back by then.
LONG WINAPI EndAsReported(EXCEPTION_POINTERS*) {
    const bool back = ReadMode(StateFilePath()) == kDesktop;
    TerminateProcess(GetCurrentProcess(), back ? 0 : kNotRestoredInTime);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Before the guard: the guard's own filter comes first, and goes on to this one.
void EndCrashesAsReported() {
    SetUnhandledExceptionFilter(&EndAsReported);
}

void Crash() {
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

struct Game {
    const char* name;
    std::function<void()> play;
};

const std::vector<Game>& Games() {
    static const std::vector<Game> games = {
        {"killed from outside",
         [] {
             GuardDisplayMode(kDesktop);
             SayGuarded();
             Sleep(INFINITE);
         }},
        {"ended without releasing the guard", [] { GuardDisplayMode(kDesktop); }},
        {"crashed",
         [] {
             EndCrashesAsReported();
             GuardDisplayMode(kDesktop);
             Crash();
         }},
        {"guarded again with another desktop mode",
         [] {
             GuardDisplayMode({800, 600, 16});
             GuardDisplayMode(kDesktop);
             DieIfTheDisplayChanges();
             Die();
         }},
        {"guarded again after a release",
         [] {
             GuardDisplayMode(kDesktop);
             ReleaseDisplayModeGuard();
             GuardDisplayMode(kDesktop);
             Die();
         }},
        {"released, then exits",
         [] {
             GuardDisplayMode(kDesktop);
             ReleaseDisplayModeGuard();
         }},
        {"released, then killed",
         [] {
             GuardDisplayMode(kDesktop);
             ReleaseDisplayModeGuard();
             Die();
         }},
        {"released, then crashed",
         [] {
             EndCrashesAsReported();
             GuardDisplayMode(kDesktop);
             ReleaseDisplayModeGuard();
             Crash();
         }},
    };
    return games;
}

int PlayGame(std::wstring_view name) {
    for (const Game& game : Games()) {
        if (name == Wide(game.name)) {
            game.play();
            return 0;
        }
    }
    std::fprintf(stderr, "no such game\n");
    return 2;
}

fs::path ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// Starts the game; with `killWhenGuarded`, ends it with TerminateProcess once its guard is up.
// Returns its exit code.
DWORD RunGame(const char* name, bool killWhenGuarded) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE output = nullptr;
    HANDLE input = nullptr;
    if (!CreatePipe(&output, &input, &inheritable, 0) ||
        !SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0)) {
        ADD_FAILURE() << "no pipe";
        return ~DWORD{0};
    }
    const fs::path program = ThisProgram();
    std::wstring commandLine =
        L"\"" + program.native() + L"\" \"" + std::wstring(kGameFlag) + Wide(name) + L'"';
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = input;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION game{};
    const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &game);
    CloseHandle(input);
    if (!started) {
        CloseHandle(output);
        ADD_FAILURE() << "the game did not start, error " << GetLastError();
        return ~DWORD{0};
    }
    CloseHandle(game.hThread);
    if (killWhenGuarded) {
        std::string said;
        char buffer[64];
        DWORD got = 0;
        while (said.find('\n') == std::string::npos &&
               ReadFile(output, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            said.append(buffer, got);
        }
        EXPECT_TRUE(said.starts_with(kGuarded)) << said;
        TerminateProcess(game.hProcess, 9);
    }
    CloseHandle(output);
    DWORD exitCode = ~DWORD{0};
    if (WaitForSingleObject(game.hProcess, 30000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "the game did not end";
        TerminateProcess(game.hProcess, 9);
    }
    GetExitCodeProcess(game.hProcess, &exitCode);
    CloseHandle(game.hProcess);
    return exitCode;
}

// The watcher's display is a file (GRB_MODEGUARD_STATE_FILE) while this lives, in a folder
// whose name needs quotes and more than the ANSI code page. It holds the full screen mode, as if
// the game had switched to it.
class StateFile {
public:
    StateFile() {
        wchar_t temporary[MAX_PATH + 1];
        GetTempPathW(std::size(temporary), temporary);
        directory_ = fs::path(temporary) /
                     (L"grb guard \u0420\u0435\u0436\u0438\u043c " +
                      std::to_wstring(GetCurrentProcessId()) + L'-' + std::to_wstring(++made_));
        std::error_code error;
        fs::create_directories(directory_, error);
        path_ = directory_ / L"display";
        std::ofstream(path_) << kFullScreen.width << ' ' << kFullScreen.height << ' '
                             << kFullScreen.bitsPerPixel << '\n';
        SetEnvironmentVariableW(kStateFileVariable, path_.c_str());
    }
    ~StateFile() {
        SetEnvironmentVariableW(kStateFileVariable, nullptr);
        std::error_code error;
        fs::remove_all(directory_, error);
    }
    StateFile(const StateFile&) = delete;
    StateFile& operator=(const StateFile&) = delete;

    DisplayModeValue Mode() const { return ReadMode(path_); }
    bool Becomes(const DisplayModeValue& mode) const {
        return BecomesWithin([this] { return Mode(); }, mode, 10000);
    }
    // Long enough for a watcher that wrongly restores to have done so.
    bool Stays(const DisplayModeValue& mode) const {
        return !BecomesWithin([&] { return !(Mode() == mode); }, true, 1500);
    }

private:
    static inline int made_ = 0;
    fs::path directory_;
    fs::path path_;
};

TEST(Guard, AGameThatEndsWithTheGuardHeldGetsTheDesktopBack) {
    struct Case {
        const char* game;
        bool killed;
    };
    const Case cases[] = {
        {"killed from outside", true},
        {"ended without releasing the guard", false},
        {"guarded again with another desktop mode", false},
        {"guarded again after a release", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const StateFile display;
        EXPECT_NE(RunGame(c.game, c.killed), kChangedWhileRunning);
        EXPECT_TRUE(display.Becomes(kDesktop)) << "the display holds " << display.Mode().width;
    }
}

// Windows reports a crash before the process ends: the mode is back before the report shows.
TEST(Guard, ACrashPutsTheDesktopBackBeforeTheGameEnds) {
    const StateFile display;
    EXPECT_EQ(RunGame("crashed", false), 0u) << "not back when the game ended";
    EXPECT_EQ(display.Mode(), kDesktop);
}

TEST(Guard, AReleasedGuardLeavesTheDisplayAlone) {
    for (const char* game :
         {"released, then exits", "released, then killed", "released, then crashed"}) {
        SCOPED_TRACE(game);
        const StateFile display;
        RunGame(game, false);
        EXPECT_TRUE(display.Stays(kFullScreen));
    }
}

// A program for the console would flash a console window up as the game starts it.
TEST(Guard, TheWatcherIsAProgramForTheDesktop) {
    std::ifstream in(HelperProgram("grbmodeguard"), std::ios::binary);
    const std::vector<char> image{std::istreambuf_iterator<char>(in), {}};
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 nt{};
    ASSERT_GE(image.size(), sizeof dos) << "grbmodeguard.exe is not beside the tests";
    std::memcpy(&dos, image.data(), sizeof dos);
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    ASSERT_GE(image.size(), static_cast<std::size_t>(dos.e_lfanew) + sizeof nt);
    std::memcpy(&nt, image.data() + dos.e_lfanew, sizeof nt);
    ASSERT_EQ(nt.Signature, DWORD{IMAGE_NT_SIGNATURE});
    EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

}  // namespace
}  // namespace grb::test

// The tests, or, with --guarded-game=NAME, one of the games they start.
int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        if (const std::wstring_view arg = argv[i]; arg.starts_with(grb::test::kGameFlag)) {
            return grb::test::PlayGame(arg.substr(grb::test::kGameFlag.size()));
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
