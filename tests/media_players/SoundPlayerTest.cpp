// The sound player: a new sound cuts the one before short, and unreadable files play nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>

#include "AudioOutput.h"
#include "MediaTestFiles.h"

namespace grb::test {
namespace {

// An output that notes what it is told: "start <rate>" and "stop".
class RecordingOutput : public AudioOutput {
public:
    explicit RecordingOutput(std::vector<std::string>& log) : log_(log) {}
    void Start(const WavSound& sound) override {
        log_.push_back("start " + std::to_string(sound.sampleRate));
    }
    void Stop() override { log_.push_back("stop"); }

private:
    std::vector<std::string>& log_;
};

// A short silent sound, told apart from others by its rate.
std::vector<std::uint8_t> SilentWav(std::uint32_t sampleRate) {
    Bytes format;
    format.U16(1).U16(1).U32(sampleRate).U32(sampleRate * 2).U16(2).U16(16);
    Bytes data;
    data.Append(std::vector<std::uint8_t>(sampleRate / 10 * 2, 0));
    Bytes body;
    body.Tag("WAVE").Chunk("fmt ", format).Chunk("data", data);
    return Bytes().Chunk("RIFF", body).bytes();
}

class SoundPlayerTest : public testing::Test {
protected:
    std::vector<std::string> log;
    std::unique_ptr<SoundPlayer> player = MakeSoundPlayer(std::make_unique<RecordingOutput>(log));
    ScratchFolder folder;
    const std::filesystem::path first = folder.Write("first.wav", SilentWav(8000));
    const std::filesystem::path second = folder.Write("second.wav", SilentWav(22050));
};

TEST_F(SoundPlayerTest, ANewSoundStopsTheOneBeforeThenStarts) {
    player->Play(first);
    player->Play(second);
    player->Play(second);
    EXPECT_EQ(log, (std::vector<std::string>{"stop", "start 8000", "stop", "start 22050", "stop",
                                             "start 22050"}));
}

TEST_F(SoundPlayerTest, AFileThatIsNoSoundPlaysNothingButStillEndsTheSoundBefore) {
    std::vector<std::uint8_t> cut = SilentWav(8000);
    cut.erase(cut.end() - 10, cut.end());  // the last ten bytes cut off
    const std::filesystem::path unplayable[] = {
        folder.Path("missing.wav"),
        folder.Write("garbage.wav", "this is no sound at all, just a little text"),
        folder.Write("empty.wav", ""),
        folder.Write("cut.wav", cut),
        folder.Path(""),
    };
    for (const auto& file : unplayable) {
        log.clear();
        player->Play(first);
        player->Play(file);
        EXPECT_EQ(log, (std::vector<std::string>{"stop", "start 8000", "stop"})) << file;
    }
}

TEST_F(SoundPlayerTest, NoOutputMakesASilentPlayer) {
    std::unique_ptr<SoundPlayer> silent = MakeSoundPlayer(nullptr);
    EXPECT_NE(dynamic_cast<SilentSoundPlayer*>(silent.get()), nullptr);
}

// On the machine's own output, or on none at all: Play returns at once and nothing breaks.
TEST_F(SoundPlayerTest, TheSystemPlayerReturnsAtOnceWithOrWithoutADevice) {
    std::unique_ptr<SoundPlayer> system = MakeSoundPlayer();
    ASSERT_NE(system, nullptr);
    QElapsedTimer timer;
    timer.start();
    system->Play(first);
    system->Play(folder.Path("missing.wav"));
    system->Play(second);
    EXPECT_LT(timer.elapsed(), 1000);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    system.reset();
}

}  // namespace
}  // namespace grb::test
