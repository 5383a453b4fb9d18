// The numbers of the level sources shipped in assets/levels, in order.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace grb::test {

inline std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(GRB_LEVELS_DIR))) {
        const std::string stem = entry.path().stem().string();
        // Only stems made wholly of digits with no leading zero count, so "07.txt", "0.txt" and
        // "a1.txt" are skipped.
        if (entry.path().extension() == ".txt" && !stem.empty() && stem[0] != '0' &&
            stem.find_first_not_of("0123456789") == std::string::npos) {
            levels.push_back(std::stoi(stem));
        }
    }
    // Directory iteration has no set order, so sorting puts the levels in number order: 10, 2, 1
    // becomes 1, 2, 10.
    std::sort(levels.begin(), levels.end());
    return levels;
}

}  // namespace grb::test
