// The editor's words: cells, tools, level checks and file faults. The Russian texts are the source
// texts of the "grb::EditorTexts" translation context.
#include "EditorTexts.h"

#include <QCoreApplication>
#include <QList>
#include <QLocale>
#include <string_view>

#include "LevelModel.h"

namespace grb {

namespace {

// An item of a plain level text, as "the record of ..." needs it (genitive).
QString ItemText(const LevelFormatError& error) {
    switch (error.item) {
        case LevelItem::Magic:
            return QCoreApplication::translate("grb::EditorTexts", "заголовка");
        case LevelItem::Tile:
            return QCoreApplication::translate("grb::EditorTexts", "кода клетки (%1)")
                .arg(CellText(error.column, error.row));
        case LevelItem::AppleCount:
            return QCoreApplication::translate("grb::EditorTexts", "числа яблок");
        case LevelItem::PlayerX:
            return QCoreApplication::translate("grb::EditorTexts", "координаты x игрока");
        case LevelItem::PlayerY:
            return QCoreApplication::translate("grb::EditorTexts", "координаты y игрока");
        case LevelItem::EnemyCount:
            return QCoreApplication::translate("grb::EditorTexts", "числа врагов");
        case LevelItem::EnemyX:
            return QCoreApplication::translate("grb::EditorTexts", "координаты x врага №%1")
                .arg(error.value);
        case LevelItem::EnemyY:
            return QCoreApplication::translate("grb::EditorTexts", "координаты y врага №%1")
                .arg(error.value);
    }
    return {};
}

// A piece of a damaged file as the user can read it: control characters and bytes that are no
// UTF-8 become "?", and a piece longer than `longest` characters is cut short with "…".
QString PrintableExcerpt(std::string_view bytes, qsizetype longest = 24) {
    const QList<uint> characters =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUcs4();
    QString text;
    for (qsizetype i = 0; i < characters.size() && i < longest; ++i) {
        const char32_t c = characters[i];
        text += QChar::isPrint(c) && c != QChar::ReplacementCharacter ? QString::fromUcs4(&c, 1)
                                                                      : QStringLiteral("?");
    }
    if (characters.size() > longest) {
        text += QStringLiteral("…");
    }
    return text;
}

QString LineText(const LevelFormatError& error) {
    return error.column > 0
               ? QCoreApplication::translate("grb::EditorTexts", "строка %1, знак %2")
                     .arg(error.line)
                     .arg(error.column)
               : QCoreApplication::translate("grb::EditorTexts", "строка %1").arg(error.line);
}

}  // namespace

QString CountText(long long count, const char* one, const char* few, const char* many) {
    const long long tens = count % 100;
    const long long units = count % 10;
    // The words come marked with QT_TRANSLATE_NOOP in this context, untranslated.
    const QString oneWord = QCoreApplication::translate("grb::EditorTexts", one);
    const QString fewWord = QCoreApplication::translate("grb::EditorTexts", few);
    const QString manyWord = QCoreApplication::translate("grb::EditorTexts", many);
    const QString& word = tens >= 11 && tens <= 14   ? manyWord
                          : units == 1               ? oneWord
                          : units >= 2 && units <= 4 ? fewWord
                                                     : manyWord;
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(count) + QLatin1Char(' ') + word;
}

QString CellText(int column, int row) {
    return QCoreApplication::translate("grb::EditorTexts", "столбец %1, строка %2")
        .arg(column + 1)
        .arg(row + 1);
}

QString CellKindText(int code) {
    switch (code) {
        case Empty:
            return QCoreApplication::translate("grb::EditorTexts", "пусто");
        case Ladder:
            return QCoreApplication::translate("grb::EditorTexts", "лестница");
        case Brick:
            return QCoreApplication::translate("grb::EditorTexts", "кирпич");
        case Apple:
            return QCoreApplication::translate("grb::EditorTexts", "яблоко");
        case HiddenLadder:
            return QCoreApplication::translate("grb::EditorTexts", "скрытая лестница");
        default:
            return QCoreApplication::translate("grb::EditorTexts", "код %1").arg(code);
    }
}

QString ToolText(Tool tool) {
    switch (tool) {
        case Tool::Empty:
            return QCoreApplication::translate("grb::EditorTexts", "Пусто");
        case Tool::Ladder:
            return QCoreApplication::translate("grb::EditorTexts", "Лестница");
        case Tool::Brick:
            return QCoreApplication::translate("grb::EditorTexts", "Кирпич");
        case Tool::Apple:
            return QCoreApplication::translate("grb::EditorTexts", "Яблоко");
        case Tool::HiddenLadder:
            return QCoreApplication::translate("grb::EditorTexts", "Скрытая лестница");
        case Tool::Player:
            return QCoreApplication::translate("grb::EditorTexts", "Игрок");
        case Tool::Enemy:
            return QCoreApplication::translate("grb::EditorTexts", "Враг");
    }
    return {};
}

QString ProblemText(const LevelProblem& problem) {
    const QString cell = CellText(problem.column, problem.row);
    switch (problem.kind) {
        case CheckProblem::NoPlayer:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "Нет игрока: поставьте игрока на поле.");
        case CheckProblem::StartOffTheCells:
            return QCoreApplication::translate("grb::EditorTexts", "Игрок стоит не в клетке поля.");
        case CheckProblem::StartInBrick:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "Игрок начинает внутри кирпича (%1).")
                .arg(cell);
        case CheckProblem::AppleCountDiffers:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "Число яблок уровня — %1, а на поле их %2.")
                .arg(problem.count)
                .arg(problem.boardCount);
        case CheckProblem::NoApples:
            return QCoreApplication::translate(
                "grb::EditorTexts",
                "На поле нет ни одного яблока: скрытая лестница никогда не появится.");
        case CheckProblem::LadderInTopRow:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "Лестница в верхнем ряду видна с самого начала (%1): уровень проходится "
                       "без яблок.")
                .arg(cell);
        case CheckProblem::NoHiddenLadderOnTop:
            return QCoreApplication::translate(
                "grb::EditorTexts", "Скрытая лестница не доходит до верхнего ряда: выхода нет.");
        case CheckProblem::AppleUnreachable:
            return QCoreApplication::translate("grb::EditorTexts", "До яблока не добраться (%1).")
                .arg(cell);
        case CheckProblem::WayOutUnreachable:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "После последнего яблока до выхода не добраться.");
    }
    return {};
}

QString FormatFaultText(const LevelFormatError& error) {
    switch (error.problem) {
        case FormatProblem::TooManyRows:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "%1: лишний ряд, в уровне 20 рядов")
                .arg(LineText(error));
        case FormatProblem::RowTooLong:
            return QCoreApplication::translate(
                       "grb::EditorTexts", "%1: в ряду %2 клеток, а в уровне не больше 28 столбцов")
                .arg(LineText(error))
                .arg(error.value);
        case FormatProblem::SecondPlayer:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "%1: второй игрок, первый уже стоит в строке %2, знак %3")
                .arg(LineText(error))
                .arg(error.otherLine)
                .arg(error.otherColumn);
        case FormatProblem::NotACellCharacter: {
            const QString what =
                error.value > 0x20 && error.value < 0x7f
                    ? QCoreApplication::translate("grb::EditorTexts", "знак «%1»")
                          .arg(QChar(error.value))
                    : QCoreApplication::translate("grb::EditorTexts", "байт %1").arg(error.value);
            return QCoreApplication::translate("grb::EditorTexts", "%1: %2 не обозначает клетку")
                .arg(LineText(error), what);
        }
        case FormatProblem::TooFewRows:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "текст кончается после %1 рядов, а в уровне их 20")
                .arg(error.value);
        case FormatProblem::NoPlayer:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "на поле нет игрока (клетки «P» или «p»)");
        case FormatProblem::NotUnpackable:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "файл не распаковывается: его упаковка испорчена");
        case FormatProblem::EmptyText:
            return QCoreApplication::translate("grb::EditorTexts", "в файле нет ни одной записи");
        case FormatProblem::NotALevel:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "это не уровень: первая запись — «%1», а уровень начинается словом "
                       "«grubbleton»")
                .arg(PrintableExcerpt(error.text));
        case FormatProblem::ItemMissing:
            return QCoreApplication::translate("grb::EditorTexts", "текст обрывается: нет %1")
                .arg(ItemText(error));
        case FormatProblem::ItemNotANumber:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "запись %1 — не целое число от −32768 до 32767")
                .arg(ItemText(error));
        case FormatProblem::TileOutOfRange:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "код клетки %1 (%2), а допустимы коды от 0 до 4")
                .arg(error.value)
                .arg(CellText(error.column, error.row));
        case FormatProblem::OffTheGrid: {
            const QString who =
                error.item == LevelItem::PlayerX
                    ? QCoreApplication::translate("grb::EditorTexts", "игрок")
                    : QCoreApplication::translate("grb::EditorTexts", "враг №%1").arg(error.value);
            return QCoreApplication::translate("grb::EditorTexts",
                                               "%1 стоит вне клеток поля, в точке (%2, %3)")
                .arg(who)
                .arg(error.x)
                .arg(error.y);
        }
        case FormatProblem::NegativeEnemyCount:
            return QCoreApplication::translate("grb::EditorTexts", "число врагов отрицательно: %1")
                .arg(error.value);
    }
    return PrintableExcerpt(error.what(), 200);
}

QString GridSourceText(const GridSourceProblem& problem, int appleCount) {
    const QString cell = CellText(problem.column, problem.row);
    switch (problem.limit) {
        case GridSourceLimit::AppleCount:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "В читаемом тексте уровня число яблок всегда равно числу яблок на поле, "
                       "а у этого уровня оно задано отдельно: %1. Сохраните уровень в файл .grb "
                       "или верните число яблок «по полю».")
                .arg(appleCount);
        case GridSourceLimit::PlayerCell:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "Игрок стоит не на пустой клетке и не на лестнице (%1). В читаемом тексте "
                       "так записать нельзя: сохраните уровень в файл .grb.")
                .arg(cell);
        case GridSourceLimit::EnemyCell:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "Враг стоит не на пустой клетке и не на лестнице (%1). В читаемом тексте "
                       "так записать нельзя: сохраните уровень в файл .grb.")
                .arg(cell);
        case GridSourceLimit::SharedCell:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "В одной клетке две фигуры (%1). В читаемом тексте так записать нельзя: "
                       "сохраните уровень в файл .grb.")
                .arg(cell);
        case GridSourceLimit::EnemyOrder:
            return QCoreApplication::translate(
                       "grb::EditorTexts",
                       "Враги этого уровня ходят не в порядке рядов (%1). Читаемый текст "
                       "перечисляет их по рядам, слева направо, и порядок их ходов изменился "
                       "бы: сохраните уровень в файл .grb.")
                .arg(cell);
    }
    return {};
}

}  // namespace grb
