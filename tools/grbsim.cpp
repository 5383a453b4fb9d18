// grbsim: plays scripted levels without a display, in virtual time, printing JSON lines.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FolderChoice.h"
#include "ProgramArguments.h"
#include "Simulator.h"

namespace {

// Printed after every argument error, below the one-line problem.
constexpr const char* kUsage =
    "usage: grbsim [--media DIR] [--seed N] [--clock SECONDS] SCRIPT\n"
    "  SCRIPT '-' reads standard input. One command a line, '#' starts a comment:\n"
    "  run | rerun | next | save | load | about | state | pause MS | wait MS\n"
    "  key left|right|up|down|space|tab|CODE | console [TEXT] | level N\n";

int UsageError(const std::string& problem) {
    std::cerr << "grbsim: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = grb::ProgramArguments(argc, argv);
    grb::SimOptions options;
    std::optional<std::filesystem::path> media;
    std::string scriptName;
    // An option takes the next argument as its value only when one follows; without one it falls
    // through, and since it starts with "--" it is reported as unexpected.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // std::stoull and std::stod throw on text that is no number or is out of range; arg still
        // names the option, so the message reads as "bad value for --clock".
        try {
            if (arg == "--media" && hasValue) {
                media = grb::PathFromUtf8(args[++i]);
            } else if (arg == "--seed" && hasValue) {
                const std::string& seed = args[++i];
                // Digits only, so a sign as in "-1" or "+5" is refused before std::stoull, which
                // would accept it; too many digits still throws and is reported as a bad value.
                if (seed.empty() || seed.find_first_not_of("0123456789") != std::string::npos) {
                    return UsageError("--seed must be a whole number from 0 up");
                }
                options.seed = std::stoull(seed);
            } else if (arg == "--clock" && hasValue) {
                const double clock = std::stod(args[++i]);
                // The negated test also refuses NaN, which std::stod can return from text such as
                // "nan".
                if (!(clock >= 0.0 && clock < 86400.0)) {
                    return UsageError("--clock must lie from 0 up to 86400 seconds");
                }
                options.clock = static_cast<float>(clock);
            } else if (scriptName.empty() && (arg == "-" || arg.rfind("--", 0) != 0)) {
                scriptName = arg;
            } else {
                return UsageError("unexpected argument \"" + arg + "\"");
            }
        } catch (const std::exception&) {
            return UsageError("bad value for " + arg);
        }
    }
    if (scriptName.empty()) {
        return UsageError("no script given");
    }

    std::string script;
    if (scriptName == "-") {
        // Standard input is read to its end before anything is run.
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>{});
    } else {
        std::ifstream in(grb::PathFromUtf8(scriptName), std::ios::binary);
        if (!in) {
            std::cerr << "grbsim: " << scriptName << ": cannot read the script\n";
            return 2;
        }
        script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    }

    try {
        // The script is checked before the simulator is built, so a bad script exits with 2
        // without playing anything.
        grb::CheckScript(script);
    } catch (const std::invalid_argument& error) {
        std::cerr << "grbsim: " << scriptName << ": " << error.what() << "\n";
        return 2;
    }
    // The Media folder beside grbsim, or the installed one, or the one named; the player's
    // files where the game itself keeps them.
    grb::Simulator sim(options, grb::ChooseGameFolders(media));
    // Each output line is printed as the callback receives it.
    grb::RunScriptText(sim, script, [](const std::string& line) { std::cout << line << '\n'; });
    std::cout.flush();
    return 0;
}
