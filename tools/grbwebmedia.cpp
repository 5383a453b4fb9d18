// grbwebmedia: the media the browser's page plays, made from the game's own at build time.
//   grbwebmedia MEDIA_DIR OUT_DIR
// writes OUT_DIR/music.wav (BackGround.mid through the game's synthesizer and soundfont: one
// round and the start of the next, which the page repeats from the head's length on, so that
// the notes ringing over the round's end are heard as the desktop game's loop plays them),
// OUT_DIR/music.json with the lengths, and the logo clip's frames as OUT_DIR/clip/NNNN.jpg with
// OUT_DIR/clip/clip.json.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AviFrames.h"
#include "FluidSetup.h"

namespace {

namespace fs = std::filesystem;

void Put16(std::ofstream& out, std::uint16_t value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}
void Put32(std::ofstream& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void WriteWav(const fs::path& file, const std::vector<std::int16_t>& samples) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 2);
    Put32(out, grb::kFluidSampleRate);
    Put32(out, grb::kFluidSampleRate * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (const std::int16_t sample : samples) {
        Put16(out, static_cast<std::uint16_t>(sample));
    }
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: grbwebmedia MEDIA_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path media = argv[1];
    const fs::path out = argv[2];
    try {
        fs::create_directories(out / "clip");
        const grb::FluidSynthesizer synthesizer;
        // Long enough for the last notes of a round to die away.
        constexpr std::size_t kHeadFrames = 3 * grb::kFluidSampleRate;
        std::size_t roundFrames = 0;
        const std::vector<std::int16_t> music = grb::RenderRoundAndHead(
            synthesizer, media / "BackGround.mid", kHeadFrames, roundFrames);
        WriteWav(out / "music.wav", music);
        std::ofstream(out / "music.json")
            << "{\"roundSeconds\": " << double(roundFrames) / grb::kFluidSampleRate
            << ", \"headSeconds\": " << double(kHeadFrames) / grb::kFluidSampleRate << "}\n";

        const grb::AviFrames clip = grb::ReadAviFile(media / "GrubbletonLogo.avi");
        std::string names;
        for (std::size_t i = 0; i < clip.frames.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%04zu.jpg", i);
            const auto frame = clip.Frame(i);
            std::ofstream(out / "clip" / name, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(frame.data()),
                       static_cast<std::streamsize>(frame.size()));
            names += std::string(names.empty() ? "" : ", ") + "\"" + name + "\"";
        }
        std::ofstream(out / "clip" / "clip.json")
            << "{\"frameMilliseconds\": " << clip.frameTime.count() / 1000.0
            << ", \"width\": " << clip.width << ", \"height\": " << clip.height << ", \"frames\": ["
            << names << "]}\n";
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "grbwebmedia: %s\n", failure.what());
        return 1;
    }
    return 0;
}
