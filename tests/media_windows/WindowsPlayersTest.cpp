// The media players of the Windows build, from the module the game loads: the music checks its
// file before the system's synthesizer plays it (or nobody, where there is none), sounds never
// fail, and the clip plays the shipped logo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "ClipPlayer.h"
#include "MediaFailure.h"
#include "MediaModule.h"
#include "MusicPlayer.h"
#include "SoundPlayer.h"
#include "TestPaths.h"

namespace grb {
namespace {

namespace fs = std::filesystem;

const fs::path kMedia = test::Utf8Path(GRB_BIN_DIR) / "Media";

const MediaPlayers& Players() {
    std::string whyNot;
    const MediaPlayers* players = LoadMediaPlayers(&whyNot);
    EXPECT_NE(players, nullptr) << whyNot;
    static const MediaPlayers none{};
    return players != nullptr ? *players : none;
}

class WindowsPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / fs::path(u8"Музыка игры") /
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed());
        fs::create_directories(folder_);
        ASSERT_NE(Players().makeMusicPlayer, nullptr);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(folder_.parent_path(), error);
    }
    fs::path Write(const char* name, const std::string& bytes) {
        const fs::path file = folder_ / fs::path(reinterpret_cast<const char8_t*>(name));
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    fs::path folder_;
};

struct MusicCase {
    const char* name;
    std::optional<std::string> bytes;  // none: the file is missing
    int code;                          // 0: it plays
};

TEST_F(WindowsPlayers, MusicChecksItsFileFirst) {
    std::ifstream shipped(kMedia / "BackGround.mid", std::ios::binary);
    const std::string tune((std::istreambuf_iterator<char>(shipped)), {});
    ASSERT_GT(tune.size(), 14u);
    const MusicCase cases[] = {
        {"мелодия.mid", tune, 0},
        {"нет такой.mid", std::nullopt, kErrorFileNotFound},
        {"пустой.mid", std::string(), kErrorBadFileFormat},
        {"звук.mid", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), kErrorBadFileFormat},
        {"обрезан.mid", tune.substr(0, 10), kErrorBadFileFormat},
    };
    const std::unique_ptr<MusicPlayer> music = Players().makeMusicPlayer();
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = c.bytes
                                  ? Write(c.name, *c.bytes)
                                  : folder_ / fs::path(reinterpret_cast<const char8_t*>(c.name));
        try {
            music->OpenAndPlay(file);
            EXPECT_EQ(c.code, 0) << "played a file it should refuse";
        } catch (const MediaFailure& failure) {
            EXPECT_EQ(failure.code(), c.code) << failure.what();
        }
        music->Stop();
        music->Stop();  // harmless when nothing plays
    }
}

TEST_F(WindowsPlayers, SoundsNeverFail) {
    const std::unique_ptr<SoundPlayer> sounds = Players().makeSoundPlayer();
    sounds->Play(kMedia / "Apple.wav");
    sounds->Play(kMedia / "Dig.wav");  // stops the one before
    sounds->Play(folder_ / "missing.wav");
    sounds->Play(Write("не звук.wav", "not a sound"));
}

TEST_F(WindowsPlayers, ClipPlaysTheShippedLogo) {
    QWidget window;
    ClipPlayer* clip = Players().makeClipPlayer(&window);
    ASSERT_NE(clip, nullptr);
    clip->resize(160, 120);
    clip->Open(kMedia / "GrubbletonLogo.avi");
    clip->Play();
    window.show();
    QApplication::processEvents();
    const QImage picture = clip->grab().toImage();
    // Not just the black behind the picture: a frame was decoded and painted.
    bool painted = false;
    for (int y = 0; y < picture.height() && !painted; y += 4) {
        for (int x = 0; x < picture.width() && !painted; x += 4) {
            painted = picture.pixelColor(x, y) != QColor(Qt::black);
        }
    }
    EXPECT_TRUE(painted);
    EXPECT_THROW(clip->Open(folder_ / "missing.avi"), MediaFailure);
}

}  // namespace
}  // namespace grb

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
