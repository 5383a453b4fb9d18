// The game's own command-line options: the window's zoom and the kind of full screen for one run,
// the level set to play, and the help. Every other argument is left for Qt (-platform, -style,
// ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PlayerOptions.h"

namespace grb {

// The exit status of a run whose command line was not understood.
inline constexpr int kCommandLineFaultStatus = 2;
// The exit status of a run given a level set that cannot be played.
inline constexpr int kLevelSetRefusedStatus = 3;

// What went wrong, kept as facts so that the text is made once the translations are installed.
struct CommandLineFault {
    enum class Kind { MissingValue, BadZoom, BadFullScreen, UnknownOption };
    Kind kind = Kind::MissingValue;
    std::string option;  // as written: "--zoom"
    std::string value;   // as written; empty for a missing value

    // The player's text: which option and what it takes.
    std::string Text() const;
};

struct CommandLine {
    // For this run only; never written to the options file.
    std::optional<int> zoom;
    std::optional<FullScreenKind> fullScreen;
    // A folder of levels (Levels.ini and 1.grb, 2.grb, ...) played instead of the game's own.
    std::optional<std::string> levels;
    // Straight to the main window, without the intro (the music starts all the same).
    bool skipIntro = false;
    bool help = false;
    bool version = false;
    // The program's name and the arguments the game does not take, in their order: Qt's.
    std::vector<std::string> qtArguments;
    std::optional<CommandLineFault> fault;
};

// Reads --zoom N (1 to 4), --full-screen scaled|switch, --levels DIR (each also as
// --option=value), --skip-intro and --help.
// A later option overrides an earlier one; the first fault stops the reading.
CommandLine ReadCommandLine(int argc, const char* const* argv);

// One line: how the program is started.
std::string CommandLineUsage(std::string_view program);
// The usage and what each option does, for --help.
std::string CommandLineHelp(std::string_view program);
// "Grubbleton 1.0.1": what --version prints, the version the package and the manual carry.
std::string VersionLine();

// Said on the terminal when the zoom asked for makes a window larger than the screen.
std::string ZoomTooLargeNotice(int asked, int largest, int screenWidth, int screenHeight);

// The options for this run: the file's, with what the command line says instead.
PlayerOptions OptionsForThisRun(PlayerOptions fromFile, const CommandLine& commandLine);

// What to write after the settings window: the player's choice where he changed a setting there,
// else the file's value, so that a value given on the command line for this run only is not
// written because the window showed it.
PlayerOptions OptionsToSave(const PlayerOptions& fromFile, const PlayerOptions& shown,
                            const PlayerOptions& chosen);

// Arguments in the form QApplication takes them (argc by reference, argv ending in null), kept
// alive as long as this lives; it must outlive the application.
class ArgumentsForQt {
public:
    explicit ArgumentsForQt(std::vector<std::string> arguments);
    ArgumentsForQt(const ArgumentsForQt&) = delete;
    ArgumentsForQt& operator=(const ArgumentsForQt&) = delete;
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

}  // namespace grb
