// The editor's words: cells, tools, level checks and file faults, in Russian.
#include "EditorTexts.h"

#include <QLocale>

#include "LevelModel.h"

namespace grb {

namespace {

// An item of a plain level text, as "the record of ..." needs it (genitive).
QString ItemText(const LevelFormatError& error) {
    switch (error.item) {
        case LevelItem::Magic:
            return QStringLiteral("заголовка");
        case LevelItem::Tile:
            return QStringLiteral("кода клетки (%1)").arg(CellText(error.column, error.row));
        case LevelItem::AppleCount:
            return QStringLiteral("числа яблок");
        case LevelItem::PlayerX:
            return QStringLiteral("координаты x игрока");
        case LevelItem::PlayerY:
            return QStringLiteral("координаты y игрока");
        case LevelItem::EnemyCount:
            return QStringLiteral("числа врагов");
        case LevelItem::EnemyX:
            return QStringLiteral("координаты x врага №%1").arg(error.value);
        case LevelItem::EnemyY:
            return QStringLiteral("координаты y врага №%1").arg(error.value);
    }
    return {};
}

QString LineText(const LevelFormatError& error) {
    return error.column > 0 ? QStringLiteral("строка %1, знак %2").arg(error.line).arg(error.column)
                            : QStringLiteral("строка %1").arg(error.line);
}

}  // namespace

QString CountText(long long count, const char* one, const char* few, const char* many) {
    const long long tens = count % 100;
    const long long units = count % 10;
    const char* word = tens >= 11 && tens <= 14   ? many
                       : units == 1               ? one
                       : units >= 2 && units <= 4 ? few
                                                  : many;
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(count) + QLatin1Char(' ') + QString::fromUtf8(word);
}

QString CellText(int column, int row) {
    return QStringLiteral("столбец %1, строка %2").arg(column + 1).arg(row + 1);
}

QString CellKindText(int code) {
    switch (code) {
        case Empty:
            return QStringLiteral("пусто");
        case Ladder:
            return QStringLiteral("лестница");
        case Brick:
            return QStringLiteral("кирпич");
        case Apple:
            return QStringLiteral("яблоко");
        case HiddenLadder:
            return QStringLiteral("скрытая лестница");
        default:
            return QStringLiteral("код %1").arg(code);
    }
}

QString ToolText(Tool tool) {
    switch (tool) {
        case Tool::Empty:
            return QStringLiteral("Пусто");
        case Tool::Ladder:
            return QStringLiteral("Лестница");
        case Tool::Brick:
            return QStringLiteral("Кирпич");
        case Tool::Apple:
            return QStringLiteral("Яблоко");
        case Tool::HiddenLadder:
            return QStringLiteral("Скрытая лестница");
        case Tool::Player:
            return QStringLiteral("Игрок");
        case Tool::Enemy:
            return QStringLiteral("Враг");
    }
    return {};
}

QString ProblemText(const LevelProblem& problem) {
    const QString cell = CellText(problem.column, problem.row);
    switch (problem.kind) {
        case CheckProblem::StartOffTheCells:
            return QStringLiteral("Игрок стоит не в клетке поля.");
        case CheckProblem::StartInBrick:
            return QStringLiteral("Игрок начинает внутри кирпича (%1).").arg(cell);
        case CheckProblem::AppleCountDiffers:
            return QStringLiteral("Число яблок уровня — %1, а на поле их %2.")
                .arg(problem.count)
                .arg(problem.boardCount);
        case CheckProblem::NoApples:
            return QStringLiteral(
                "На поле нет ни одного яблока: скрытая лестница никогда не появится.");
        case CheckProblem::LadderInTopRow:
            return QStringLiteral(
                       "Лестница в верхнем ряду видна с самого начала (%1): уровень проходится "
                       "без яблок.")
                .arg(cell);
        case CheckProblem::NoHiddenLadderOnTop:
            return QStringLiteral("Скрытая лестница не доходит до верхнего ряда: выхода нет.");
        case CheckProblem::AppleUnreachable:
            return QStringLiteral("До яблока не добраться (%1).").arg(cell);
        case CheckProblem::WayOutUnreachable:
            return QStringLiteral("После последнего яблока до выхода не добраться.");
    }
    return {};
}

QString FormatFaultText(const LevelFormatError& error) {
    switch (error.problem) {
        case FormatProblem::TooManyRows:
            return QStringLiteral("%1: лишний ряд, в уровне 20 рядов").arg(LineText(error));
        case FormatProblem::RowTooLong:
            return QStringLiteral("%1: в ряду %2 клеток, а в уровне не больше 28 столбцов")
                .arg(LineText(error))
                .arg(error.value);
        case FormatProblem::SecondPlayer:
            return QStringLiteral("%1: второй игрок, первый уже стоит в строке %2, знак %3")
                .arg(LineText(error))
                .arg(error.otherLine)
                .arg(error.otherColumn);
        case FormatProblem::NotACellCharacter: {
            const QString what = error.value > 0x20 && error.value < 0x7f
                                     ? QStringLiteral("знак «%1»").arg(QChar(error.value))
                                     : QStringLiteral("байт %1").arg(error.value);
            return QStringLiteral("%1: %2 не обозначает клетку").arg(LineText(error), what);
        }
        case FormatProblem::TooFewRows:
            return QStringLiteral("текст кончается после %1 рядов, а в уровне их 20")
                .arg(error.value);
        case FormatProblem::NoPlayer:
            return QStringLiteral("на поле нет игрока (клетки «P» или «p»)");
        case FormatProblem::NotUnpackable:
            return QStringLiteral("файл не распаковывается: его упаковка испорчена");
        case FormatProblem::EmptyText:
            return QStringLiteral("в файле нет ни одной записи");
        case FormatProblem::NotALevel:
            return QStringLiteral(
                       "это не уровень: первая запись — «%1», а уровень начинается словом "
                       "«grubbleton»")
                .arg(QString::fromStdString(error.text).left(40));
        case FormatProblem::ItemMissing:
            return QStringLiteral("текст обрывается: нет %1").arg(ItemText(error));
        case FormatProblem::ItemNotANumber:
            return QStringLiteral("запись %1 — не целое число от −32768 до 32767")
                .arg(ItemText(error));
        case FormatProblem::TileOutOfRange:
            return QStringLiteral("код клетки %1 (%2), а допустимы коды от 0 до 4")
                .arg(error.value)
                .arg(CellText(error.column, error.row));
        case FormatProblem::OffTheGrid: {
            const QString who = error.item == LevelItem::PlayerX
                                    ? QStringLiteral("игрок")
                                    : QStringLiteral("враг №%1").arg(error.value);
            return QStringLiteral("%1 стоит вне клеток поля, в точке (%2, %3)")
                .arg(who)
                .arg(error.x)
                .arg(error.y);
        }
        case FormatProblem::NegativeEnemyCount:
            return QStringLiteral("число врагов отрицательно: %1").arg(error.value);
    }
    return QString::fromStdString(error.what());
}

QString GridSourceText(const GridSourceProblem& problem, int appleCount) {
    const QString cell = CellText(problem.column, problem.row);
    switch (problem.limit) {
        case GridSourceLimit::AppleCount:
            return QStringLiteral(
                       "В читаемом тексте уровня число яблок всегда равно числу яблок на поле, "
                       "а у этого уровня оно задано отдельно: %1. Сохраните уровень в файл .grb "
                       "или верните число яблок «по полю».")
                .arg(appleCount);
        case GridSourceLimit::PlayerCell:
            return QStringLiteral(
                       "Игрок стоит не на пустой клетке и не на лестнице (%1). В читаемом тексте "
                       "так записать нельзя: сохраните уровень в файл .grb.")
                .arg(cell);
        case GridSourceLimit::EnemyCell:
            return QStringLiteral(
                       "Враг стоит не на пустой клетке и не на лестнице (%1). В читаемом тексте "
                       "так записать нельзя: сохраните уровень в файл .grb.")
                .arg(cell);
        case GridSourceLimit::SharedCell:
            return QStringLiteral(
                       "В одной клетке две фигуры (%1). В читаемом тексте так записать нельзя: "
                       "сохраните уровень в файл .grb.")
                .arg(cell);
        case GridSourceLimit::EnemyOrder:
            return QStringLiteral(
                       "Враги этого уровня ходят не в порядке рядов (%1). Читаемый текст "
                       "перечисляет их по рядам, слева направо, и порядок их ходов изменился "
                       "бы: сохраните уровень в файл .grb.")
                .arg(cell);
    }
    return {};
}

}  // namespace grb
