// The editor's words: cells, tools, level checks and file faults. The Russian texts are the source
// texts of the "grb::EditorTexts" translation context; those the level tools share come from the
// levels library.
#include "EditorTexts.h"

#include <QCoreApplication>
#include <QLocale>

#include "LevelModel.h"
#include "LevelTexts.h"

namespace grb {

QString CountText(long long count, const char* one, const char* few, const char* many) {
    // Picks the Russian plural form. A count whose last two digits are 11–14 takes `many`;
    // otherwise a last digit of 1 takes `one` and 2–4 takes `few`, and the rest take `many`. For
    // example, 21 gives one, 12 gives many, 23 gives few and 5 gives many. The remainders of a
    // negative count are negative, so −1 and −3 both take `many`.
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
    // Static, so it is built once. The number is always formatted with Russian digit grouping,
    // whatever the system locale.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian.toString(count) + QLatin1Char(' ') + word;
}

QString CellText(int column, int row) {
    // The name comes from the levels library, so the editor and the level tools name cells alike.
    return QString::fromStdString(CellName(column, row));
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
            // Unknown codes show their number, so a cell of any value still gets a text.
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
    // Reached only for a value outside the enum; the switch names all seven tools.
    return {};
}

QString FileFailureText(const QFileDevice& file) {
    QString reason;
    // Each group of file errors gets its own text; errors not named here get a general file-system
    // text.
    switch (file.error()) {
        case QFileDevice::OpenError:
            reason = QCoreApplication::translate(
                "grb::EditorTexts",
                "файл не открывается: его или его папки нет, папка только для чтения или нет прав");
            break;
        case QFileDevice::PermissionsError:
            reason = QCoreApplication::translate("grb::EditorTexts", "нет прав на этот файл");
            break;
        case QFileDevice::ReadError:
            reason = QCoreApplication::translate("grb::EditorTexts", "файл не читается");
            break;
        case QFileDevice::WriteError:
        // Write and resource errors share one text, about disk space or a failing disk.
        case QFileDevice::ResourceError:
            reason = QCoreApplication::translate(
                "grb::EditorTexts", "запись не удалась: на диске нет места, или диск отказал");
            break;
        case QFileDevice::RenameError:
        // Rename, copy and remove errors share one text: the file was written but could not be put
        // in its place.
        case QFileDevice::CopyError:
        case QFileDevice::RemoveError:
            reason = QCoreApplication::translate("grb::EditorTexts",
                                                 "записанный файл не удалось поставить на место");
            break;
        default:
            reason = QCoreApplication::translate("grb::EditorTexts", "ошибка файловой системы");
            break;
    }
    const QString system = file.errorString();
    // Qt's own message, when there is one, follows the reason in parentheses; otherwise the reason
    // stands alone.
    return system.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(reason, system);
}

QString StrokeText(Tool tool) {
    switch (tool) {
        case Tool::Empty:
            return QCoreApplication::translate("grb::EditorTexts", "стирание");
        case Tool::Ladder:
            return QCoreApplication::translate("grb::EditorTexts", "рисование лестницей");
        case Tool::Brick:
            return QCoreApplication::translate("grb::EditorTexts", "рисование кирпичом");
        case Tool::Apple:
            return QCoreApplication::translate("grb::EditorTexts", "расстановка яблок");
        case Tool::HiddenLadder:
            return QCoreApplication::translate("grb::EditorTexts", "рисование скрытой лестницей");
        case Tool::Player:
            return QCoreApplication::translate("grb::EditorTexts", "перенос игрока");
        case Tool::Enemy:
            return QCoreApplication::translate("grb::EditorTexts", "расстановка врагов");
    }
    return {};
}

QString FillText(std::optional<Tool> tool) {
    // nullopt is treated as Empty, which leaves the switch and takes the erase text below.
    switch (tool.value_or(Tool::Empty)) {
        case Tool::Ladder:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "заполнение прямоугольника лестницей");
        case Tool::Brick:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "заполнение прямоугольника кирпичом");
        case Tool::Apple:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "заполнение прямоугольника яблоками");
        case Tool::HiddenLadder:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "заполнение прямоугольника скрытой лестницей");
        case Tool::Enemy:
            return QCoreApplication::translate("grb::EditorTexts",
                                               "заполнение прямоугольника врагами");
        case Tool::Player:
            // A rectangle with the player tool only moves the player (see
            // BoardCanvas::mouseReleaseEvent), so it shares the stroke's text.
            return StrokeText(Tool::Player);
        case Tool::Empty:
            break;
    }
    return QCoreApplication::translate("grb::EditorTexts", "стирание прямоугольника");
}

QString ProblemText(const LevelProblem& problem) {
    // The wording comes from the levels library, shared with the other level tools.
    return QString::fromStdString(DescribeProblem(problem));
}

// Format faults likewise take their wording from the levels library.
QString FormatFaultText(const LevelFormatError& error) {
    return QString::fromStdString(DescribeFormatFault(error));
}

QString GridSourceText(const GridSourceProblem& problem, int appleCount) {
    // The cell is named for every limit, though only the figure and order texts use it; appleCount
    // is used only for the apple text.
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
    // Reached only for a limit outside the enum.
    return {};
}

}  // namespace grb
