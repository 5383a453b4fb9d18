// The editor's words: cells, tools, level checks and file faults. The Russian texts are the source
// texts of the "grb::EditorTexts" translation context.
#pragma once

#include <QFileDevice>
#include <QString>
#include <optional>

#include "LevelCheck.h"
#include "LevelFile.h"
#include "LevelFormatError.h"

namespace grb {

enum class Tool;

// A count with the word that agrees with it: "1 нажатие", "3 нажатия", "25 нажатий". The three
// words are source texts of the "grb::EditorTexts" context, marked where they are written with
// QT_TRANSLATE_NOOP("grb::EditorTexts", ...); they are translated here.
QString CountText(long long count, const char* one, const char* few, const char* many);

// "столбец 5, строка 3", counted from 1 as the source files count them.
QString CellText(int column, int row);
// The kind of a cell: "пусто", "лестница", "кирпич", "яблоко", "скрытая лестница".
QString CellKindText(int code);
QString ToolText(Tool tool);
// What a stroke of the tool does, as undo names it: "рисование кирпичом", "стирание".
QString StrokeText(Tool tool);
// What filling a rectangle with the tool does: "заполнение прямоугольника кирпичом"; with no
// tool, the rectangle cleared.
QString FillText(std::optional<Tool> tool);

// Why reading or writing a file failed, in our own words, the system's text after them in
// parentheses: «папка только для чтения… (Read-only file system)».
QString FileFailureText(const QFileDevice& file);

// One problem of the level checks, as a sentence.
QString ProblemText(const LevelProblem& problem);
// Why a file is not a readable level.
QString FormatFaultText(const LevelFormatError& error);
// Why the level cannot be written as a readable grid source.
QString GridSourceText(const GridSourceProblem& problem, int appleCount);

}  // namespace grb
