// The words of the level tools and the editor for cells, level checks and damaged level files.
// Each text is written in Russian and passes through Translate, so the editor shows it in the
// player's language and the tools print it as written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "LevelCheck.h"
#include "LevelFormatError.h"

namespace grb {

// "столбец 5, строка 3": counted from 1, as the source files count them.
std::string CellName(int column, int row);

// One problem of the level checks, as a sentence.
std::string DescribeProblem(const LevelProblem& problem);

// Why a file is not a readable level.
std::string DescribeFormatFault(const LevelFormatError& error);

// A piece of a damaged file as a person can read it: control characters and bytes that are no
// UTF-8 become "?", and a piece longer than `longest` characters is cut short with "…".
std::string PrintableExcerpt(std::string_view bytes, std::size_t longest = 24);

}  // namespace grb
