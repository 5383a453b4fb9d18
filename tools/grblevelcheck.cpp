// grblevelcheck: reports what keeps level files from being played through.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LevelCheck.h"
#include "LevelFile.h"
#include "LevelFormatError.h"
#include "LevelLikeness.h"
#include "LevelSetCheck.h"
#include "LevelTexts.h"
#include "ProgramArguments.h"

namespace {

// Printed to standard output for --help or -h (exit 0), and to standard error when no argument is
// given or the --alike option or its file list is wrong (exit 2).
constexpr const char* kUsage =
    "использование: grblevelcheck ФАЙЛ|ПАПКА...\n"
    "               grblevelcheck --alike[=ДОЛЯ] ФАЙЛ...\n"
    "  Каждый ФАЙЛ — читаемый текст уровня (сетка клеток), простой текст уровня или\n"
    "  упакованный файл уровня игры (.grb): что именно, видно по содержимому. ПАПКА —\n"
    "  набор уровней, как его играет игра: Levels.ini и файлы уровней от 1.grb до их\n"
    "  числа, каждый проверяется как ФАЙЛ. Печатает по строке на каждое замечание.\n"
    "  Код выхода: 0 — замечаний нет, 1 — у какого-то уровня есть замечания, 2 — какой-то\n"
    "  файл не прочесть (нет файла, он не читается или это не уровень).\n"
    "  --alike  вместо этого перечисляет пары ФАЙЛОВ, почти повторяющих друг друга: не\n"
    "           меньше ДОЛИ (по умолчанию 0.90) клеток, с фигурами, совпадают, если нужно —\n"
    "           с одним из двух уровней, отражённым слева направо; самые похожие первыми.\n"
    "           Код выхода 1, если такая пара есть.\n"
    "  --help   эта справка.\n";

// A level set's folder: what keeps the game from playing it, then each level's problems.
int CheckSetFolder(const std::filesystem::path& folder) {
    // Filled by CheckLevelSetFolder through the pointer with the number and grid of each level it
    // could read; the number names its file N.grb in the folder.
    std::vector<std::pair<int, grb::LevelGrid>> levels;
    const std::vector<grb::LevelSetFault> faults =
        grb::CheckLevelSetFolder(folder, std::size_t{50}, &levels);
    // Faults raise this to 1 for a bad level count and to 2 for every other kind.
    int status = 0;
    for (const grb::LevelSetFault& fault : faults) {
        std::cout << grb::Utf8FromPath(folder) << ": " << grb::LevelSetFaultText(fault) << '\n';
        // A file the set needs and that cannot be read counts as one that cannot be read.
        status = std::max(status, fault.kind == grb::LevelSetFault::Kind::BadCount ? 1 : 2);
    }
    // Each returned level is checked on its own and reported against the path rebuilt from its
    // number, so level 3 is reported as folder/3.grb.
    for (const auto& [number, grid] : levels) {
        const std::filesystem::path file = folder / (std::to_string(number) + ".grb");
        for (const std::string& problem : grb::CheckLevel(grid)) {
            std::cout << grb::Utf8FromPath(file) << ": " << problem << '\n';
            status = 1;
        }
    }
    return status;
}

// Why a file is no level, in words.
std::string UnreadableText(const std::exception& error) {
    // A level format error gets a worded description of its fault; any other exception shows its
    // what() text through PrintableExcerpt with a limit of 200.
    const auto* fault = dynamic_cast<const grb::LevelFormatError*>(&error);
    return "не читается как уровень: " + (fault != nullptr
                                              ? grb::DescribeFormatFault(*fault)
                                              : grb::PrintableExcerpt(error.what(), 200));
}

// The level in a file, or nothing after saying why it cannot be had.
std::optional<grb::LevelGrid> ReadLevel(const std::string& path) {
    // Binary mode, so the content is seen byte for byte when ParseAnyLevelFile decides what kind
    // of file it is.
    std::ifstream in(grb::PathFromUtf8(path), std::ios::binary);
    if (!in) {
        std::cerr << "grblevelcheck: " << path << ": файл не открывается\n";
        return std::nullopt;
    }
    const std::string text(std::istreambuf_iterator<char>(in), {});
    try {
        // Only the grid is kept from the parsed file, whichever of the three forms it was.
        return grb::ParseAnyLevelFile(text).grid;
    } catch (const std::exception& error) {
        // The reason goes to standard error here, while the per-file check in main prints
        // unreadable files on standard output.
        std::cerr << "grblevelcheck: " << path << ": " << UnreadableText(error) << '\n';
        return std::nullopt;
    }
}

// --alike: the near-duplicate pairs among the files, one line each.
int ReportAlikePairs(const std::vector<std::string>& paths, double threshold) {
    // The first file that cannot be read stops the whole --alike run with status 2, before any
    // pair is looked for.
    std::vector<grb::LevelGrid> levels;
    for (const std::string& path : paths) {
        std::optional<grb::LevelGrid> level = ReadLevel(path);
        if (!level) {
            return 2;
        }
        levels.push_back(std::move(*level));
    }
    // The indices in each pair point into levels, which matches paths one for one because every
    // path was pushed in order.
    const std::vector<grb::AlikePair> pairs = grb::FindAlikePairs(levels, threshold);
    // The total number of cells on a board; the printed difference is this total minus the cells
    // that matched.
    constexpr int kCells = grb::kColumns * grb::kRows;
    for (const grb::AlikePair& pair : pairs) {
        std::cout << paths[pair.first] << " и " << paths[pair.second]
                  << ": различаются клеток: " << kCells - pair.likeness.sameCells << " из "
                  << kCells << (pair.likeness.mirrored ? ", один уровень отражён" : "") << '\n';
    }
    // Exit 1 means at least one near-duplicate pair was found.
    return pairs.empty() ? 0 : 1;
}

// The share of --alike or --alike=SHARE; nothing for any other argument or a bad share.
std::optional<double> AlikeOption(const std::string& argument) {
    const std::string option = "--alike";
    // The bare option takes the default share kNearDuplicateShare.
    if (argument == option) {
        return grb::kNearDuplicateShare;
    }
    // rfind with position 0 is a prefix test, so only "--alike=" followed by something goes on to
    // be parsed.
    if (argument.rfind(option + "=", 0) != 0) {
        return std::nullopt;
    }
    try {
        std::size_t end = 0;
        const std::string text = argument.substr(option.size() + 1);
        // std::stod throws on text that is no number, which is caught below; end must reach the
        // end of the text, so "0.8x" is refused, and the share must lie from 0 to 1, so
        // "--alike=0.75" gives 0.75 while "--alike=1.5" gives nothing.
        const double share = std::stod(text, &end);
        if (end == text.size() && share >= 0.0 && share <= 1.0) {
            return share;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = grb::ProgramArguments(argc, argv);
    // With no argument at all there is nothing to check, which counts as a usage error.
    if (args.size() < 2) {
        std::cerr << kUsage;
        return 2;
    }
    if (args[1] == "--help" || args[1] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    // Any first argument that begins with "--alike" chooses the pair mode; AlikeOption then
    // refuses forms such as "--alikeness", and at least one file must follow.
    if (const std::string& first = args[1]; first.rfind("--alike", 0) == 0) {
        const std::optional<double> threshold = AlikeOption(first);
        if (!threshold || args.size() < 3) {
            std::cerr << kUsage;
            return 2;
        }
        return ReportAlikePairs(std::vector<std::string>(args.begin() + 2, args.end()), *threshold);
    }
    int status = 0;
    // Each argument is taken as a folder or a file; status only rises across them, through a
    // comparison for folders, 2 for unreadable files and 1 for problems.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& path = args[i];
        std::error_code folderError;
        // The error code is ignored, so a path whose kind cannot be checked is opened as a file.
        if (std::filesystem::is_directory(grb::PathFromUtf8(path), folderError)) {
            const int folderStatus = CheckSetFolder(grb::PathFromUtf8(path));
            if (folderStatus > status) {
                status = folderStatus;
            }
            continue;
        }
        std::ifstream in(grb::PathFromUtf8(path), std::ios::binary);
        if (!in) {
            std::cerr << "grblevelcheck: " << path << ": файл не открывается\n";
            status = 2;
            continue;
        }
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::vector<std::string> problems;
        try {
            problems = grb::CheckLevel(grb::ParseAnyLevelFile(text).grid);
        } catch (const std::exception& error) {
            // Unlike ReadLevel, this message goes to standard output, on the same stream as the
            // problems of other files.
            std::cout << path << ": " << UnreadableText(error) << '\n';
            status = 2;
            continue;
        }
        for (const std::string& problem : problems) {
            std::cout << path << ": " << problem << '\n';
        }
        // Problems give 1 only while nothing worse has been seen, so an earlier 2 is kept.
        if (!problems.empty() && status == 0) {
            status = 1;
        }
    }
    return status;
}
