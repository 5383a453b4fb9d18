// The game's lettering as drawn with the fonts found: the intro's name reads as one word, the
// title stays inside its frame, and no text touches or leaves its fixed box. Run at the desktop's
// scale, at twice it and at the game's own zoom of 2 (GRB_TEST_ZOOM), with the installed fonts
// and with DejaVu Sans alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "GameFolders.h"
#include "LevelCommands.h"
#include "Messages.h"
#include "ModalWindows.h"
#include "PictureScale.h"
#include "QuietServices.h"
#include "ShellValues.h"
#include "frmMain.h"
#include "frmSplash.h"

namespace grb::test {
namespace {

// A Media folder of its own for each test, holding the two settings files.
class MediaFolder {
public:
    MediaFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("grb-lettering-" + std::to_string(QCoreApplication::applicationPid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(path_);
        std::ofstream(path_ / "Config.ini") << "0\r\n";
        std::ofstream(path_ / "Levels.ini") << "1\r\n";
    }
    ~MediaFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }
    GameFolders& folders() { return *folders_; }

private:
    std::filesystem::path path_;
    std::unique_ptr<GameFolders> folders_ = GameFolders::InOneFolder(path_);
};

// The widget as the screen shows it, at the screen's pixel ratio.
QImage Shot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Device pixels per widget pixel in a shot.
double Ratio(const QImage& shot) {
    return shot.devicePixelRatio();
}

// The box, in device pixels, of the pixels that differ between two shots of the same widget:
// what the one element shown in `with` and not in `without` puts on the screen.
QRect InkBetween(const QImage& with, const QImage& without) {
    QRect ink;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) > 40) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The text's ink in a label, in device pixels: the label shot with its text and without.
QRect TextInk(QLabel& label) {
    const QImage with = Shot(label);
    const QString text = label.text();
    label.setText(QString());
    const QImage without = Shot(label);
    label.setText(text);
    return InkBetween(with, without);
}

// A framed box's text keeps a pixel of white between its ink and the frame on every side.
::testing::AssertionResult ClearOfItsFrame(QLabel& label) {
    const QImage shot = Shot(label);
    const QRect ink = TextInk(label);
    if (ink.isEmpty()) {
        return ::testing::AssertionFailure() << "no text drawn";
    }
    const int ratio = static_cast<int>(Ratio(shot));
    const int clear = (label.frameWidth() + 1) * ratio;  // the frame and one pixel inside it
    if (ink.left() < clear || ink.top() < clear || ink.right() >= shot.width() - clear ||
        ink.bottom() >= shot.height() - clear) {
        return ::testing::AssertionFailure()
               << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
               << " (device pixels) in a box of " << shot.width() << "x" << shot.height();
    }
    return ::testing::AssertionSuccess();
}

// A one-line label without a frame shows its text whole: the text needs no more room than the
// label has.
::testing::AssertionResult ShowsItsLineWhole(const QLabel& label) {
    const QSize needed = label.sizeHint();
    if (needed.width() > label.width() || needed.height() > label.height()) {
        return ::testing::AssertionFailure()
               << "'" << label.text().toStdString() << "' needs " << needed.width() << "x"
               << needed.height() << ", has " << label.width() << "x" << label.height();
    }
    return ::testing::AssertionSuccess();
}

// A wrapping label shows the whole text: all its lines fit the label's height.
::testing::AssertionResult ShowsItsTextWhole(const QLabel& label) {
    const int needed = label.heightForWidth(label.width());
    if (needed > label.height()) {
        return ::testing::AssertionFailure()
               << "needs " << needed << " pixels, has " << label.height() << ": "
               << label.text().left(40).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The columns of the shot that hold ink of light text on black, between two rows.
std::vector<bool> InkedColumns(const QImage& shot, int top, int bottom) {
    std::vector<bool> inked(std::size_t(shot.width()), false);
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = top; y <= bottom && !inked[std::size_t(x)]; ++y) {
            inked[std::size_t(x)] = qGray(shot.pixel(x, y)) > 64;
        }
    }
    return inked;
}

class SplashLettering : public ::testing::Test {
protected:
    SplashLettering() : splash(services, media.folders()) { splash.LayOutLettering(); }

    MediaFolder media;
    QuietServices services;
    frmSplash splash;
};

// Typed out letter by letter, "VelgaNorK" must read as one word: no empty gap inside it wider
// than the room between two letters of a word, no letter running into the next, and the word
// starting where its first letter has always stood.
TEST_F(SplashLettering, TheMakersNameReadsAsOneWord) {
    const auto& letters = splash.LabelLogoVelgaNorK;
    for (QLabel* letter : letters) {
        letter->show();
        EXPECT_TRUE(ShowsItsLineWhole(*letter));
    }
    QRect band;
    for (QLabel* letter : letters) {
        band |= letter->geometry();
    }
    QImage shot = Shot(splash);
    const double ratio = Ratio(shot);
    const int top = static_cast<int>(band.top() * ratio);
    const int bottom = static_cast<int>((band.bottom() + 1) * ratio) - 1;
    const std::vector<bool> inked = InkedColumns(shot, top, bottom);
    const auto first = std::find(inked.begin(), inked.end(), true);
    const auto last = std::find(inked.rbegin(), inked.rend(), true);
    ASSERT_NE(first, inked.end()) << "the name shows no ink";
    const int left = static_cast<int>(first - inked.begin());
    const int right = static_cast<int>(inked.rend() - last) - 1;
    EXPECT_NEAR(left / ratio, letters[0]->x(), 4.0) << "the V stays where it stood";

    int widestGap = 0;
    int widestGapEnd = 0;
    int gap = 0;
    for (int x = left; x <= right; ++x) {
        gap = inked[std::size_t(x)] ? 0 : gap + 1;
        if (gap > widestGap) {
            widestGap = gap;
            widestGapEnd = x;
        }
    }
    // In 1× pixels: the game's zoom widens every gap with the letters.
    EXPECT_LE(widestGap / ratio / PictureScale(), 4.0)
        << "an empty gap inside the name, in pixels, ending at x " << widestGapEnd / ratio;

    // Each letter alone: its ink must not share pixels with the next letter's.
    std::vector<QImage> alone;
    for (QLabel* shown : letters) {
        for (QLabel* letter : letters) {
            letter->setVisible(letter == shown);
        }
        alone.push_back(Shot(splash));
    }
    for (std::size_t i = 0; i + 1 < alone.size(); ++i) {
        int shared = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                shared +=
                    qGray(alone[i].pixel(x, y)) > 160 && qGray(alone[i + 1].pixel(x, y)) > 160;
            }
        }
        EXPECT_EQ(shared, 0) << "letters " << i << " and " << i + 1 << " run into each other";
    }
}

// The title stands inside the three lines of the logo frame with room on every side: off the
// top, bottom and right lines, and clear of the clip at the open left end.
TEST_F(SplashLettering, TheTitleSitsInsideItsFrame) {
    splash.FrameLogo->show();
    const QImage with = Shot(*splash.FrameLogo);
    splash.LabelLogo->hide();
    const QImage without = Shot(*splash.FrameLogo);
    const double ratio = Ratio(with);
    const QRect ink = InkBetween(with, without);
    ASSERT_FALSE(ink.isEmpty()) << "the title shows no ink";
    EXPECT_GT(ink.width() / ratio, 150.0) << "the title should fill the frame, not shrink away";

    // The lines, as drawn: rows and a column of white running most of the frame's width or
    // height, found in the shot without the title.
    const auto whiteRun = [&](bool row, int at) {
        int run = 0;
        const int length = row ? without.width() : without.height();
        for (int i = 0; i < length; ++i) {
            run += qGray(row ? without.pixel(i, at) : without.pixel(at, i)) > 200;
        }
        return run;
    };
    std::vector<int> lineRows, lineColumns;
    for (int y = 0; y < without.height(); ++y) {
        if (whiteRun(true, y) > without.width() / 2) {
            lineRows.push_back(y);
        }
    }
    for (int x = 0; x < without.width(); ++x) {
        if (whiteRun(false, x) > static_cast<int>(80 * ratio)) {
            lineColumns.push_back(x);
        }
    }
    ASSERT_FALSE(lineRows.empty());
    ASSERT_FALSE(lineColumns.empty());
    std::vector<int> above, below;
    for (int y : lineRows) {
        (y < ink.top() ? above : below).push_back(y);
    }
    ASSERT_FALSE(above.empty()) << "the title crosses the top line";
    ASSERT_FALSE(below.empty()) << "the title crosses the bottom line";
    const int rightLine = lineColumns.front();
    constexpr double kRoom = 3.0;
    EXPECT_GE((ink.top() - above.back() - 1) / ratio, kRoom) << "off the top line";
    EXPECT_GE((below.front() - ink.bottom() - 1) / ratio, kRoom) << "off the bottom line";
    EXPECT_GE((rightLine - ink.right() - 1) / ratio, kRoom) << "off the right line";
    const QRect clip = frmSplash::ClipPlace();
    EXPECT_GE(ink.left() / ratio - (clip.right() + 1), kRoom) << "clear of the clip";
}

TEST_F(SplashLettering, PresentsShowsWhole) {
    EXPECT_TRUE(ShowsItsLineWhole(*splash.LabelLogoPresents));
}

// Every text the game shows in its message window fits the label whole, and the OK label's
// text keeps clear of its border.
TEST(DialogLettering, MessagesFitAndOkKeepsClearOfItsBorder) {
    const std::string texts[] = {
        messages::LevelLost(),
        messages::AllLevelsWon(),
        messages::NextLevelAllowed() + "22",
        messages::LevelUnreadable(),
        messages::LevelDamaged(),
        messages::Ready(),
        messages::Paused(),
        messages::StartupError(53, "Файл не найден: Media/GrubbletonLogo.avi"),
        AboutText(kVersion),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Shell().strOutputText = text;
        frmFormDialog dialog;
        EXPECT_TRUE(ShowsItsTextWhole(*dialog.LabelOutput));
        EXPECT_TRUE(ClearOfItsFrame(*dialog.Label3));
    }
}

// The prompt, the text typed into the box and the ">>" label all stay inside their boxes.
TEST(DialogLettering, InputWindowKeepsItsTextsInTheirBoxes) {
    Shell().strInputPrompt = messages::ConsolePrompt();
    frmFormInput input;
    EXPECT_TRUE(ShowsItsLineWhole(*input.LabelInput));
    EXPECT_TRUE(ClearOfItsFrame(*input.Label3));

    input.TextInput->setText(QStringLiteral("grbfloatingenabled Жж"));
    const QImage typed = Shot(*input.TextInput);
    input.TextInput->clear();
    const QRect ink = InkBetween(typed, Shot(*input.TextInput));
    ASSERT_FALSE(ink.isEmpty());
    const double ratio = Ratio(typed);
    EXPECT_GE(ink.top() / ratio, 2.0) << "the typed line reaches the box's top";
    EXPECT_LE((ink.bottom() + 1) / ratio, input.TextInput->height() - 2.0)
        << "the typed line reaches the box's bottom";
}

// Both advertisement captions show whole below their picture, each while the outro shows it.
TEST(AdvertLettering, CaptionsShowWhole) {
    MediaFolder media;
    QuietServices services;
    frmMain window(services, media.folders());
    window.SetFadeMilliseconds(0);
    QLabel& caption = *window.OrvaLabel();
    std::vector<QString> shown;
    services.onWait = [&] {
        shown.push_back(caption.text());
        EXPECT_TRUE(ShowsItsTextWhole(caption));
    };
    window.Action(MenuItem::Exit)->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("VelgaNorK Orva - ")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Были отображены")));
}

}  // namespace
}  // namespace grb::test

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    bool zoomed = false;
    const int zoom = qEnvironmentVariableIntValue("GRB_TEST_ZOOM", &zoomed);
    if (zoomed) {
        grb::SetWindowZoom(zoom);
        grb::SetPictureScale(zoom);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
