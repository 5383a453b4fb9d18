// grblevelcheck: reports what keeps level files from being played through.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelFile.h"

namespace {

constexpr const char* kUsage =
    "usage: grblevelcheck FILE...\n"
    "  Each FILE is a grid source, a plain level text or a packed level file (.grb), told\n"
    "  apart by what it holds. Prints one line per problem and exits with 1 when any file\n"
    "  has one, 2 when a file cannot be read.\n";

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
            problems = grb::CheckLevel(grb::ParseAnyLevelFile(text).grid);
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
