// The words of the level tools and the editor for cells, level checks and damaged level files.
#include "LevelTexts.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "Texts.h"

namespace grb {

namespace {

std::string Number(int value) {
    return std::to_string(value);
}

// An item of a plain level text, as "the record of ..." needs it (genitive).
std::string ItemName(const LevelFormatError& error) {
    // Each name is in the genitive, to fit after "нет" or "запись" in DescribeFormatFault. Tiles
    // name their cell; enemy coordinates take the enemy's number from `value`.
    switch (error.item) {
        case LevelItem::Magic:
            return Translate("LevelTexts", "заголовка");
        case LevelItem::Tile:
            return FillIn(Translate("LevelTexts", "кода клетки (%1)"),
                          {CellName(error.column, error.row)});
        case LevelItem::AppleCount:
            return Translate("LevelTexts", "числа яблок");
        case LevelItem::PlayerX:
            return Translate("LevelTexts", "координаты x игрока");
        case LevelItem::PlayerY:
            return Translate("LevelTexts", "координаты y игрока");
        case LevelItem::EnemyCount:
            return Translate("LevelTexts", "числа врагов");
        case LevelItem::EnemyX:
            return FillIn(Translate("LevelTexts", "координаты x врага №%1"), {Number(error.value)});
        case LevelItem::EnemyY:
            return FillIn(Translate("LevelTexts", "координаты y врага №%1"), {Number(error.value)});
    }
    // Reached only for an item outside the enum.
    return {};
}

std::string LineName(const LevelFormatError& error) {
    // ParseLevelSource stores a 1-based column, and 0 when the fault has no column, so 0 picks the
    // line-only form.
    return error.column > 0 ? FillIn(Translate("LevelTexts", "строка %1, знак %2"),
                                     {Number(error.line), Number(error.column)})
                            : FillIn(Translate("LevelTexts", "строка %1"), {Number(error.line)});
}

// The next character of UTF-8 text at `at`, moving past it; nothing for a byte that does not
// begin a well-formed character (which is then passed over alone).
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at) {
    // `at` moves past the lead byte at once. A rejected sequence therefore consumes just this one
    // byte, and the bytes after it are read afresh.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    // Follows UTF-8 lead bytes: 0xC2 and up begin two bytes, 0xE0 and up three, 0xF0 to 0xF4 four.
    // A continuation byte or 0xC0/0xC1 gets length 0 and is rejected.
    const int length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    // Rejects a character cut off by the end of the text; at already points one past the lead, so
    // length - 1 more bytes must remain.
    if (length == 0 || at + static_cast<std::size_t>(length) - 1 > text.size()) {
        return std::nullopt;
    }
    // Keeps the lead's payload bits. For "é" (C3 A9): 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29
    // = 0xE9.
    char32_t value = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i) - 1]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        value = value << 6 | (next & 0x3F);
    }
    // Refuses overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte form must reach.
    // Values past the Unicode range and UTF-16 surrogates are refused too.
    const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return std::nullopt;
    }
    // Continuation bytes are consumed only once the whole character has proved sound.
    at += static_cast<std::size_t>(length) - 1;
    return value;
}

// Callers pass only decoded values or U'?', so every value fits one of the four forms.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool Printable(char32_t c) {
    // Refuses C0 and C1 controls, DEL and U+FFFD, as well as the line and paragraph separators and
    // the bidirectional embedding, override and isolate controls. Any of these could break or
    // reorder a one-line message. A U+FFFD in the input thus shows as '?'.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFD &&
           !(c >= 0x2028 && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string CellName(int column, int row) {
    // Shown 1-based, so column 0, row 0 reads "столбец 1, строка 1".
    return FillIn(Translate("LevelTexts", "столбец %1, строка %2"),
                  {Number(column + 1), Number(row + 1)});
}

std::string PrintableExcerpt(std::string_view bytes, std::size_t longest) {
    std::string text;
    std::size_t shown = 0;
    std::size_t at = 0;
    // `longest` counts characters, not bytes, and each rejected byte counts as one character.
    while (at < bytes.size() && shown < longest) {
        const std::optional<char32_t> c = NextCharacter(bytes, at);
        AppendUtf8(text, c && Printable(*c) ? *c : U'?');
        ++shown;
    }
    // "…" is added only when bytes are left over. With longest 3, "abc" stays "abc", while "abcd"
    // gives "abc…".
    if (at < bytes.size()) {
        text += "…";
    }
    return text;
}

std::string DescribeProblem(const LevelProblem& problem) {
    // Built for every problem, even those without a cell, where it goes unused.
    const std::string cell = CellName(problem.column, problem.row);
    switch (problem.kind) {
        case CheckProblem::NoPlayer:
            return Translate("LevelTexts", "Нет игрока: поставьте игрока на поле.");
        case CheckProblem::StartOffTheCells:
            return Translate("LevelTexts", "Игрок стоит не в клетке поля.");
        case CheckProblem::StartInBrick:
            return FillIn(Translate("LevelTexts", "Игрок начинает внутри кирпича (%1)."), {cell});
        case CheckProblem::EnemyInBrick:
            return FillIn(Translate("LevelTexts", "Враг стоит внутри кирпича (%1)."), {cell});
        case CheckProblem::EnemyOnApple:
            return FillIn(Translate("LevelTexts",
                                    "Враг стоит на яблоке (%1): в читаемом тексте уровня так "
                                    "не записать."),
                          {cell});
        case CheckProblem::AppleCountDiffers:
            return FillIn(Translate("LevelTexts", "Число яблок уровня — %1, а на поле их %2."),
                          {Number(problem.count), Number(problem.boardCount)});
        case CheckProblem::NoApples:
            return Translate("LevelTexts",
                             "На поле нет ни одного яблока: скрытая лестница никогда не "
                             "появится.");
        case CheckProblem::LadderInTopRow:
            return FillIn(Translate("LevelTexts",
                                    "Лестница в верхнем ряду видна с самого начала (%1): "
                                    "уровень проходится без яблок."),
                          {cell});
        case CheckProblem::NoHiddenLadderOnTop:
            return Translate("LevelTexts",
                             "Скрытая лестница не доходит до верхнего ряда: выхода нет.");
        case CheckProblem::AppleUnreachable:
            return FillIn(Translate("LevelTexts", "До яблока не добраться (%1)."), {cell});
        case CheckProblem::WayOutUnreachable:
            return Translate("LevelTexts", "После последнего яблока до выхода не добраться.");
    }
    // Reached only for a kind outside the enum.
    return {};
}

std::string DescribeFormatFault(const LevelFormatError& error) {
    switch (error.problem) {
        case FormatProblem::TooManyRows:
            return FillIn(Translate("LevelTexts", "%1: лишний ряд, в уровне 20 рядов"),
                          {LineName(error)});
        case FormatProblem::RowTooLong:
            return FillIn(
                Translate("LevelTexts", "%1: в ряду %2 клеток, а в уровне не больше 28 столбцов"),
                {LineName(error), Number(error.value)});
        case FormatProblem::SecondPlayer:
            return FillIn(
                Translate("LevelTexts", "%1: второй игрок, первый уже стоит в строке %2, знак %3"),
                {LineName(error), Number(error.otherLine), Number(error.otherColumn)});
        case FormatProblem::NotACellCharacter: {
            // `value` holds the byte as ParseLevelSource saw it, 0 to 255. Only visible ASCII is
            // shown as a character, matching Describe in the level source.
            const std::string what =
                error.value > 0x20 && error.value < 0x7f
                    ? FillIn(Translate("LevelTexts", "знак «%1»"),
                             {std::string(1, static_cast<char>(error.value))})
                    : FillIn(Translate("LevelTexts", "байт %1"), {Number(error.value)});
            return FillIn(Translate("LevelTexts", "%1: %2 не обозначает клетку"),
                          {LineName(error), what});
        }
        case FormatProblem::TooFewRows:
            // The line name is left out: TooFewRows always points at the text's last line, which
            // says little.
            return FillIn(
                Translate("LevelTexts", "текст кончается после %1 рядов, а в уровне их 20"),
                {Number(error.value)});
        case FormatProblem::NoPlayer:
            return Translate("LevelTexts", "на поле нет игрока (клетки «P» или «p»)");
        case FormatProblem::NotUnpackable:
            return Translate("LevelTexts", "файл не распаковывается: его упаковка испорчена");
        case FormatProblem::EmptyText:
            return Translate("LevelTexts", "в файле нет ни одной записи");
        case FormatProblem::NotALevel:
            return FillIn(Translate("LevelTexts",
                                    "это не уровень: первая запись — «%1», а уровень начинается "
                                    "словом «grubbleton»"),
                          {PrintableExcerpt(error.text)});
        case FormatProblem::ItemMissing:
            return FillIn(Translate("LevelTexts", "текст обрывается: нет %1"), {ItemName(error)});
        case FormatProblem::ItemNotANumber:
            return FillIn(Translate("LevelTexts", "запись %1 — не целое число от −32768 до 32767"),
                          {ItemName(error)});
        case FormatProblem::TileOutOfRange:
            return FillIn(Translate("LevelTexts", "код клетки %1 (%2), а допустимы коды от 0 до 4"),
                          {Number(error.value), CellName(error.column, error.row)});
        case FormatProblem::OffTheGrid: {
            const std::string who =
                error.item == LevelItem::PlayerX
                    ? Translate("LevelTexts", "игрок")
                    : FillIn(Translate("LevelTexts", "враг №%1"), {Number(error.value)});
            return FillIn(Translate("LevelTexts", "%1 стоит вне клеток поля, в точке (%2, %3)"),
                          {who, Number(error.x), Number(error.y)});
        }
        case FormatProblem::NegativeEnemyCount:
            return FillIn(Translate("LevelTexts", "число врагов отрицательно: %1"),
                          {Number(error.value)});
    }
    // Reached only for a problem outside the enum. The raw message is made printable and cut to
    // 200 characters.
    return PrintableExcerpt(error.what(), 200);
}

}  // namespace grb
