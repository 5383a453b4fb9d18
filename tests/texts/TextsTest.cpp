// The texts the player reads can be translated without touching the code: the translation
// tools find every Russian text of the game and the editor, and a translation, once there, is
// what the rules, the flow and the windows show.
#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameFolders.h"
#include "Messages.h"
#include "QuietServices.h"
#include "Texts.h"
#include "Translations.h"
#include "frmMain.h"

namespace grb::test {
namespace {

namespace fs = std::filesystem;

// The folders whose texts the player reads: the rules, the flow, the windows, the system's
// media failures, the program, the editor and the levels library's checks.
const char* const kTextFolders[] = {"game", "flow", "ui", "platform", "app", "editor", "levels"};

// Our Translate reads as Qt's translate to the translation tools.
const char* const kAlias = "translate+=Translate";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasCyrillic(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0xD0 || byte == 0xD1) {
            return true;
        }
    }
    return false;
}

struct Literal {
    std::string place;  // file:line
    std::string text;
};

// The string literals of a C++ file with their escapes read, comments and character literals
// passed over.
std::vector<Literal> StringLiterals(const fs::path& file) {
    const std::string code = ReadText(file);
    std::vector<Literal> literals;
    int line = 1;
    for (std::size_t at = 0; at < code.size(); ++at) {
        const char c = code[at];
        if (c == '\n') {
            ++line;
        } else if (code.compare(at, 2, "//") == 0) {
            at = code.find('\n', at) - 1;
        } else if (code.compare(at, 2, "/*") == 0) {
            const std::size_t end = code.find("*/", at + 2);
            for (std::size_t i = at; i < end; ++i) {
                line += code[i] == '\n' ? 1 : 0;
            }
            at = end + 1;
        } else if (c == '\'') {
            for (++at; at < code.size() && code[at] != '\''; ++at) {
                at += code[at] == '\\' ? 1 : 0;
            }
        } else if (c == '"') {
            Literal literal{file.string() + ":" + std::to_string(line), {}};
            for (++at; at < code.size() && code[at] != '"'; ++at) {
                if (code[at] != '\\') {
                    literal.text += code[at];
                    continue;
                }
                ++at;
                switch (code[at]) {
                    case 'n':
                        literal.text += '\n';
                        break;
                    case 'r':
                        literal.text += '\r';
                        break;
                    case 't':
                        literal.text += '\t';
                        break;
                    default:
                        literal.text += code[at];
                }
            }
            literals.push_back(std::move(literal));
        }
    }
    return literals;
}

// The source texts of a translation file, its XML escapes read.
std::set<std::string> SourceTexts(const fs::path& tsFile) {
    const std::string xml = ReadText(tsFile);
    std::set<std::string> texts;
    for (std::size_t at = xml.find("<source>"); at != std::string::npos;
         at = xml.find("<source>", at)) {
        at += 8;
        const std::string escaped = xml.substr(at, xml.find("</source>", at) - at);
        std::string text;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            // A control character: <byte value="xd"/>.
            if (escaped.compare(i, 14, "<byte value=\"x") == 0) {
                const std::size_t end = escaped.find("\"/>", i);
                text +=
                    static_cast<char>(std::stoi(escaped.substr(i + 14, end - i - 14), nullptr, 16));
                i = end + 2;
                continue;
            }
            if (escaped[i] != '&') {
                text += escaped[i];
                continue;
            }
            const std::size_t end = escaped.find(';', i);
            const std::string entity = escaped.substr(i + 1, end - i - 1);
            if (entity == "lt") {
                text += '<';
            } else if (entity == "gt") {
                text += '>';
            } else if (entity == "amp") {
                text += '&';
            } else if (entity == "quot") {
                text += '"';
            } else if (entity == "apos") {
                text += '\'';
            } else if (entity.starts_with("#x")) {
                text += static_cast<char>(std::stoi(entity.substr(2), nullptr, 16));
            } else if (entity.starts_with("#")) {
                text += static_cast<char>(std::stoi(entity.substr(1)));
            }
            i = end;
        }
        texts.insert(text);
    }
    return texts;
}

int RunTool(const QString& program, const QStringList& arguments, const fs::path& folder) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class Scratch {
public:
    Scratch()
        : path_(fs::temp_directory_path() /
                ("grb-texts-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Scratch() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(Texts, EveryRussianTextIsFoundByTheTranslationTools) {
    const Scratch scratch;
    const fs::path ts = scratch.path() / "all.ts";
    QStringList arguments{QStringLiteral("-silent"), QStringLiteral("-locations"),
                          QStringLiteral("none"), QStringLiteral("-tr-function-alias"),
                          QString::fromLatin1(kAlias)};
    for (const char* folder : kTextFolders) {
        arguments << QString::fromLatin1(folder);
    }
    arguments << QStringLiteral("-ts") << QString::fromStdString(ts.string());
    ASSERT_EQ(RunTool(QStringLiteral(GRB_LUPDATE), arguments, GRB_SOURCE_DIR), 0);
    const std::set<std::string> sources = SourceTexts(ts);
    ASSERT_GT(sources.size(), 200u);

    std::vector<std::string> missed;
    std::size_t russian = 0;
    for (const char* folder : kTextFolders) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(GRB_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h") {
                continue;
            }
            for (const Literal& literal : StringLiterals(entry.path())) {
                if (!HasCyrillic(literal.text)) {
                    continue;
                }
                ++russian;
                // A text written as several literals one after the other is one source text.
                bool found = false;
                for (const std::string& source : sources) {
                    found = found || source.find(literal.text) != std::string::npos;
                }
                if (!found) {
                    missed.push_back(literal.place + ": \"" + literal.text + "\"");
                }
            }
        }
    }
    EXPECT_GT(russian, 200u);
    EXPECT_TRUE(missed.empty()) << "not passed through tr() or Translate():\n"
                                << ::testing::PrintToString(missed);
}

// A translation into English of a few texts, one from each layer: the rules' messages, a text
// with a place for a value, and the main window's menu.
const char* const kEnglish = R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>grb::messages</name>
    <message>
        <source>Вы готовы? Тогда нажмите &apos;&apos;OK&apos;&apos;!</source>
        <translation>Ready? Then press ''OK''!</translation>
    </message>
    <message>
        <source>Не удалось открыть уровень: на диске не хватает места для его рабочей копии в папке %1. :-( Освободите место и начните уровень ещё раз (F9).</source>
        <translation>The level cannot be opened: the folder %1 has no room for its working copy.</translation>
    </message>
</context>
<context>
    <name>grb::frmMain</name>
    <message>
        <source>&amp;Пауза</source>
        <translation>&amp;Pause</translation>
    </message>
</context>
</TS>
)";

class TranslatedTexts : public ::testing::Test {
protected:
    // Back to the texts as written, for the next test.
    void TearDown() override {
        SetTranslator(nullptr);
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // The Media folder of a game with one translation, built from its source as the build does.
    fs::path MediaWithEnglish() {
        const fs::path translations = scratch_.path() / "translations";
        fs::create_directories(translations);
        std::ofstream(translations / "grubbleton_en.ts", std::ios::binary) << kEnglish;
        EXPECT_EQ(
            RunTool(QStringLiteral(GRB_LRELEASE),
                    {QStringLiteral("-silent"), QStringLiteral("grubbleton_en.ts")}, translations),
            0);
        std::ofstream(scratch_.path() / "Levels.ini", std::ios::binary) << "1\r\n";
        std::ofstream(scratch_.path() / "Config.ini", std::ios::binary) << "0\r\n";
        return scratch_.path();
    }

    Scratch scratch_;
};

TEST_F(TranslatedTexts, AreWhatTheRulesAndTheWindowsShow) {
    const fs::path media = MediaWithEnglish();
    ASSERT_TRUE(InstallTranslations(media, QLocale(QLocale::English, QLocale::UnitedKingdom)));

    EXPECT_EQ(messages::Ready(), "Ready? Then press ''OK''!");
    EXPECT_EQ(messages::LevelNoRoom("/run/grubbleton"),
              "The level cannot be opened: the folder /run/grubbleton has no room for its working "
              "copy.");
    // Texts without a translation stay as written.
    EXPECT_EQ(messages::Paused(), "Пауза... Нажмите ''OK'', как будете готовы.");

    const std::unique_ptr<GameFolders> folders = GameFolders::InOneFolder(media);
    QuietServices services;
    frmMain window(services, *folders);
    EXPECT_EQ(window.Action(MenuItem::Pause)->text(), QStringLiteral("&Pause"));
    EXPECT_EQ(window.Action(MenuItem::ReRun)->text(),
              QStringLiteral("&Переиграть текущий уровень"));
}

TEST_F(TranslatedTexts, StayRussianWhereThePlayersLanguageHasNone) {
    const fs::path media = MediaWithEnglish();
    EXPECT_FALSE(InstallTranslations(media, QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_FALSE(InstallTranslations(scratch_.path() / "missing"));
    EXPECT_EQ(messages::Ready(), "Вы готовы? Тогда нажмите ''OK''!");
    // Qt's own texts speak Russian with them: the standard buttons, the file dialogs, the
    // errors of a file being saved.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));
    EXPECT_NE(QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable"),
              QStringLiteral("Existing file %1 is not writable"));
}

// Where the game ships Qt's texts of its own (the Windows package does), they are the ones used.
TEST_F(TranslatedTexts, QtsOwnTextsComeFromTheGamesCopyFirst) {
    const fs::path translations = scratch_.path() / "translations";
    fs::create_directories(translations);
    std::ofstream(translations / "qtbase_ru.ts", std::ios::binary) << R"(<?xml version="1.0"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена (копия игры)</translation>
    </message>
</context>
</TS>
)";
    ASSERT_EQ(RunTool(QStringLiteral(GRB_LRELEASE),
                      {QStringLiteral("-silent"), QStringLiteral("qtbase_ru.ts")}, translations),
              0);
    EXPECT_FALSE(InstallTranslations(scratch_.path(), QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QStringLiteral("Отмена (копия игры)"));
    // What Qt's Russian catalogue lacks comes from the game: the file dialog's type column says
    // «Папка», not "Folder".
    EXPECT_EQ(QAbstractFileIconProvider().type(
                  QFileInfo(QString::fromStdString(scratch_.path().string()))),
              QStringLiteral("Папка"));
}

}  // namespace
}  // namespace grb::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
