// grbsolve: finds a winning key script for a level and prints it in grbsim's script format.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Files.h"
#include "FolderChoice.h"
#include "LevelFile.h"
#include "LevelTexts.h"
#include "ProgramArguments.h"
#include "Solver.h"

namespace {

// Printed on standard error for any argument that does not fit and when no level is named.
constexpr const char* kUsage =
    "usage: grbsolve [--media DIR] [--seconds S] [--max-states N] [--max-bytes N[M|G]]\n"
    "                [--weight W] [--handicap] [--trace] LEVEL\n"
    "  LEVEL is a level number, read from DIR/LEVEL.grb (the game's Media folder unless\n"
    "  named), or a level file: a .grb level file, or a .txt grid source or plain level text.\n"
    "  A level read from a file is written as level 1 in the script.\n"
    "  --seconds     the time the search may take (default 5)\n"
    "  --max-states  the positions the search may play instead, with no time limit unless\n"
    "                --seconds is given too: the same answer on every machine and every run\n"
    "  --max-bytes   the memory the search may hold (default 256M)\n"
    "  --handicap    win with the key of every fifth player tick not heard\n"
    "  Prints the script; exits with 0 when solved, 1 when not decided (the time, the\n"
    "  positions or the memory ran out), 3 when the level is proven impossible, 2 on bad\n"
    "  arguments or an unreadable level.\n";

// A count of bytes, "N", "NM" (mebibytes) or "NG" (gibibytes); nothing on anything else.
std::optional<std::size_t> ParseBytes(const std::string& text) {
    std::size_t end = 0;
    unsigned long long value = 0;
    try {
        // std::stoull throws on text with no number, which gives nothing here.
        value = std::stoull(text, &end);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // std::stoull accepts a leading minus sign, so "-5" is refused explicitly; leading spaces
    // before the number still pass.
    if (text.empty() || text[0] == '-') {
        return std::nullopt;
    }
    // What follows the number picks the unit, so "64M" becomes 64 shifted left by 20, which is
    // 67108864 bytes.
    const std::string suffix = text.substr(end);
    int shift = 0;
    if (suffix == "M" || suffix == "m") {
        shift = 20;
    } else if (suffix == "G" || suffix == "g") {
        shift = 30;
    } else if (!suffix.empty()) {
        return std::nullopt;
    }
    // The value must still fit after the shift: with G the largest accepted number is 2^34 - 1.
    if (value > (~0ULL >> shift)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(value << shift);
}

// A number above 0 (seconds, a weight); nothing on anything else.
std::optional<double> ParsePositive(const std::string& text) {
    std::size_t end = 0;
    double value = 0.0;
    try {
        value = std::stod(text, &end);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The number must fill the whole text; !(value > 0.0) also refuses NaN, and isfinite refuses
    // infinity.
    if (end != text.size() || !(value > 0.0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// An argument is a level file only when it has one of the two extensions and names an existing
// regular file; otherwise it may still be read as a level number.
bool IsLevelFile(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    std::error_code error;
    return (extension == ".txt" || extension == ".grb") &&
           std::filesystem::is_regular_file(path, error);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = grb::ProgramArguments(argc, argv);
    grb::SolveOptions options;
    // These record which limits were given, so that a position limit alone can turn the time limit
    // off after parsing.
    bool seconds = false;
    bool states = false;
    // The data the game reads, found from the program's own place unless named.
    std::filesystem::path media = grb::ChooseGameFolders()->DataFolder();
    int level = 0;
    std::filesystem::path file;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--media" && hasValue) {
            media = grb::PathFromUtf8(args[++i]);
        } else if (arg == "--max-states" && hasValue) {
            const std::string& count = args[++i];
            // Empty text, non-digits and more than 12 digits all give 0, which is refused together
            // with "0" itself.
            const bool digits = !count.empty() && count.size() <= 12 &&
                                count.find_first_not_of("0123456789") == std::string::npos;
            options.maxStates = digits ? std::stoul(count) : 0;
            if (options.maxStates == 0) {
                std::cerr << "grbsolve: --max-states takes a count above 0\n";
                return 2;
            }
            states = true;
        } else if (arg == "--seconds" && hasValue) {
            const std::optional<double> value = ParsePositive(args[++i]);
            if (!value) {
                std::cerr << "grbsolve: --seconds takes a time above 0, as 5 or 0.5\n";
                return 2;
            }
            options.maxSeconds = *value;
            seconds = true;
        } else if (arg == "--max-bytes" && hasValue) {
            const std::optional<std::size_t> bytes = ParseBytes(args[++i]);
            if (!bytes) {
                std::cerr << "grbsolve: --max-bytes takes a byte count, as 1000000, 64M or 1G\n";
                return 2;
            }
            options.maxBytes = *bytes;
        } else if (arg == "--weight" && hasValue) {
            const std::optional<double> weight = ParsePositive(args[++i]);
            if (!weight) {
                std::cerr << "grbsolve: --weight takes a number above 0, as 1.5\n";
                return 2;
            }
            options.weight = *weight;
        } else if (arg == "--handicap") {
            options.handicap = true;
        } else if (arg == "--trace") {
            options.trace = stderr;
        } else if (level == 0 && file.empty() && IsLevelFile(grb::PathFromUtf8(arg))) {
            file = grb::PathFromUtf8(arg);
        } else if (level == 0 && file.empty() && !arg.empty() &&
                   arg.find_first_not_of("0123456789") == std::string::npos) {
            // More than five digits gives 0, as does "0", and the check after the loop refuses
            // both.
            level = arg.size() <= 5 ? std::stoi(arg) : 0;
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    if (level <= 0 && file.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // With --seconds given as well, both limits stay in force.
    if (states && !seconds) {
        options.maxSeconds = 0.0;  // the count alone, for a reproducible run
    }
    // A level file as named, or the level as the game reads it from its Media folder.
    const std::filesystem::path path =
        file.empty() ? media / (std::to_string(level) + ".grb") : file;
    grb::LevelGrid grid;
    try {
        // A file that cannot be read is turned into the same invalid_argument that parsing throws,
        // so one handler reports both.
        const std::optional<std::string> bytes = grb::ReadFileBytes(path);
        if (!bytes) {
            throw std::invalid_argument("cannot read the level file");
        }
        // A numbered level from the Media folder is read as a .grb file; a named file is parsed as
        // whichever kind its content shows.
        grid = file.empty() ? grb::ParseLevelFile(*bytes, true).grid
                            : grb::ParseAnyLevelFile(*bytes).grid;
    } catch (const std::invalid_argument& error) {
        // Only std::invalid_argument is caught here; other exceptions from reading or parsing are
        // not.
        std::cerr << "grbsolve: " << grb::Utf8FromPath(path) << ": " << error.what() << "\n";
        return 2;
    }
    const grb::SolveResult result = grb::SolveLevel(grid, options);
    const std::string name =
        file.empty() ? "level " + std::to_string(level) : grb::Utf8FromPath(path.filename());
    // The first flag that is set decides the verdict, so solved wins over every other; with none
    // set the position budget was spent.
    const char* verdict = result.solved        ? "solved"
                          : result.impossible  ? "proven impossible"
                          : result.cancelled   ? "not decided (cancelled)"
                          : result.outOfMemory ? "not decided (memory limit reached)"
                          : result.outOfTime   ? "not decided (time limit reached)"
                                               : "not decided (position budget spent)";
    // When the result carries a problem that ruled the level out, it is described on standard
    // error before the summary.
    if (result.ruledOut) {
        std::fprintf(stderr, "grbsolve: %s: %s\n", name.c_str(),
                     grb::DescribeProblem(*result.ruledOut).c_str());
    }
    // The summary goes to standard error so standard output holds only the script; peak bytes are
    // divided by 2^20, so 3145728 bytes show as 3.0 MiB.
    std::fprintf(stderr,
                 "grbsolve: %s %s%s in %.2f s, %zu states, %zu key ticks, %.1f MiB at most\n",
                 name.c_str(), verdict, options.handicap ? " with the handicap" : "",
                 result.seconds, result.statesExplored, result.keys.size(),
                 static_cast<double>(result.peakBytes) / (1 << 20));
    // 3 for a proven impossible level, 1 for any undecided search, and the script with 0 only when
    // solved.
    if (result.impossible) {
        return 3;
    }
    if (!result.solved) {
        return 1;
    }
    // A level read from a file is written as level 1, as the usage text says.
    std::cout << grb::SolutionScript(file.empty() ? level : 1, result.keys);
    return 0;
}
