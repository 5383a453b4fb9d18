// grblevelcheck: reports what keeps level sources from being played through.
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "Conversions.h"
#include "LevelCheck.h"
#include "LevelSource.h"

namespace {

constexpr const char* kUsage =
    "usage: grblevelcheck FILE...\n"
    "  Each FILE is a grid source or a plain level text. Prints one line per problem and\n"
    "  exits with 1 when any file has one, 2 when a file cannot be read.\n";

// A plain level text read the way the game reads it.
grb::LevelGrid ParsePlainLevel(const std::string& text) {
    grb::ItemReader reader(text);
    reader.ReadText();  // the magic word, already seen
    grb::LevelGrid grid;
    for (auto& column : grid.cells) {
        for (std::int16_t& cell : column) {
            cell = reader.ReadInt16();
            if (cell < grb::Empty || cell > grb::HiddenLadder) {
                throw std::invalid_argument("tile code " + std::to_string(cell) + " out of range");
            }
        }
    }
    grid.apples = reader.ReadInt16();
    grid.playerX = reader.ReadInt16();
    grid.playerY = reader.ReadInt16();
    const int count = reader.ReadInt16();
    for (int i = 0; i < count; ++i) {
        const int x = reader.ReadInt16();
        const int y = reader.ReadInt16();
        grid.enemies.emplace_back(x, y);
    }
    return grid;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "grblevelcheck: " << path << ": cannot open\n";
            status = 2;
            continue;
        }
        const std::string text(std::istreambuf_iterator<char>(in), {});
        std::vector<std::string> problems;
        try {
            const grb::LevelGrid grid = grb::LooksLikePlainLevel(text)
                                            ? ParsePlainLevel(text)
                                            : grb::ParseLevelSource(text);
            problems = grb::CheckLevel(grid);
        } catch (const std::exception& error) {
            problems.push_back(std::string("unreadable: ") + error.what());
        }
        for (const std::string& problem : problems) {
            std::cout << path << ": " << problem << '\n';
        }
        if (!problems.empty() && status == 0) {
            status = 1;
        }
    }
    return status;
}
