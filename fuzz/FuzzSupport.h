// Shared pieces of the fuzz harnesses: a recording host, a temporary folder and checks.
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FullDisk.h"
#include "Game.h"
#include "Host.h"
#include "Random.h"

// Marks a harness's own checks, which are no target of fuzzing: built without coverage
// feedback, they cost no call per comparison and add nothing to what libFuzzer counts as new
// behaviour.
#define GRB_NOT_FUZZED [[clang::no_sanitize("coverage")]]

namespace grb::fuzz {

// A host without a display: a settable clock, seeded randomness, recorded messages and sounds.
class RecordingHost : public WithOwnGenerator<Host> {
public:
    RecordingHost() {
        for (MenuItem item : {MenuItem::Run, MenuItem::mnuLoadSavedLevel, MenuItem::Exit,
                              MenuItem::mnuFullScreen, MenuItem::mnuAbout}) {
            menu_[static_cast<std::size_t>(item)] = true;
        }
    }

    float Clock() override { return clock; }
    void PlaySound(std::string_view fileName) override { sounds.emplace_back(fileName); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::string InputText(const std::string&) override { return {}; }
    void Wait(float) override {}
    void PlaceOnTop(GameWindow, bool) override {}
    bool IsMenuEnabled(MenuItem item) const override {
        return menu_[static_cast<std::size_t>(item)];
    }
    void SetMenuEnabled(MenuItem item, bool enabled) override {
        menu_[static_cast<std::size_t>(item)] = enabled;
    }

    // Back to the state of a new host, for the next input.
    void Reset() { *this = RecordingHost(); }

    float clock = 36000.0f;
    std::vector<std::string> messages;
    std::vector<std::string> sounds;

private:
    std::array<bool, kMenuItemCount> menu_{};
};

// Stops the run with a message naming the broken rule; libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* rule) {
    std::fprintf(stderr, "fuzz check failed: %s\n", rule);
    std::abort();
}

inline void Check(bool holds, const char* rule) {
    if (!holds) {
        Fail(rule);
    }
}

// A folder of this process's own under the temporary folder, removed when the process exits.
inline const std::filesystem::path& ProcessFolder() {
    // Never destroyed, so that the clean-up at exit can still name it.
    static const std::filesystem::path* const folder = [] {
        auto* made = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                               ("grb-fuzz-" + std::to_string(::getpid())));
        std::filesystem::remove_all(*made);
        std::filesystem::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ProcessFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

// One game for the whole process, put back to the state of a new one for each input: a new
// game would allocate and touch its whole board surface every time, which costs more than the
// rest of a run. The surface itself keeps old drawings, which no rule ever reads. The rules
// decide the same without drawing, and drawing a whole board costs more than reading it: the
// harnesses draw nothing, the unit tests check the pictures.
class ReusedGame {
public:
    explicit ReusedGame(const std::filesystem::path& media)
        : game_(host_, media), fresh_(game_.TakeSnapshot()) {}

    // Holds the game for one input and releases it when the input is done.
    class Use {
    public:
        explicit Use(ReusedGame& owner) : owner_(owner) {
            owner_.Release();
            owner_.game_.SetDrawing(false);
        }
        ~Use() { owner_.Release(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        Game& game() { return owner_.game_; }
        RecordingHost& host() { return owner_.host_; }

    private:
        ReusedGame& owner_;
    };

private:
    // Back to the state of a new game, freeing whatever the input made the game and the host
    // hold. libFuzzer runs an input that ends with more allocations than frees a second time
    // and then searches the whole heap for leaks, and gives up looking for leaks at all after
    // a thousand such inputs: every run must free what it allocated.
    void Release() {
        host_.Reset();
        game_.Restore(fresh_);
        game_.state().Enemies.shrink_to_fit();
        game_.state().Holes.shrink_to_fit();
    }

    RecordingHost host_;
    Game game_;
    Game::Snapshot fresh_;
};

inline bool TryWriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    Check(TryWriteBytes(path, bytes), "the harness could not write its temporary file");
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A number from the bytes themselves (FNV-1a), so that whatever a harness decides by it replays
// exactly from a saved input.
GRB_NOT_FUZZED inline std::uint64_t HashOf(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    return hash;
}

// Where a harness's input goes for a file the game reads. Most inputs are the file's bytes; a
// few stand for the other things the game meets in the file's place: no file at all, a folder
// of that name, which it can neither read nor write, or a file the disk fails to read.
enum class Situation { Bytes, Missing, Folder, Unreadable };

inline Situation SituationOf(std::string_view bytes) {
    switch (HashOf(bytes) % 32) {
        case 0:
            return Situation::Missing;
        case 1:
            return Situation::Folder;
        case 2:
            return Situation::Unreadable;
        default:
            return Situation::Bytes;
    }
}

// Puts the situation in place at path: the bytes as the file, no file, an empty folder or a
// file that cannot be read.
inline void PutInPlace(const std::filesystem::path& path, Situation situation,
                       std::string_view bytes) {
    // Writing fails only where an earlier input left a folder.
    if (situation == Situation::Bytes) {
        if (!TryWriteBytes(path, bytes)) {
            std::filesystem::remove_all(path);
            WriteBytes(path, bytes);
        }
        return;
    }
    std::filesystem::remove_all(path);
    if (situation == Situation::Folder) {
        std::filesystem::create_directory(path);
    } else if (situation == Situation::Unreadable) {
        test::LinkToUnreadableFile(path);
    }
}

}  // namespace grb::fuzz
