// The monkey's checks that need no display: the player's files read back with the game's own
// readers, and whether the program's memory grows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace grb::monkey {

// Saved.cfg's bytes (nullopt: no file) as the game reads them: one quoted item that unscrambles
// to a level from 1 to 32767, and nothing but the line the game writes for that level. Returns
// the level, or sets `why`.
std::optional<int> ReadSavedLevel(const std::optional<std::string>& bytes, std::string& why);

// Config.ini's bytes as the game reads them: "1" (full screen) or "0", the whole file one line
// as the game or the package writes it. Returns the setting, or sets `why`.
std::optional<bool> ReadFullScreenSetting(const std::optional<std::string>& bytes,
                                          std::string& why);

// Reads the player's Saved.cfg and Config.ini whenever asked. A file must read back valid at
// every look; Config.ini must always be there, and Saved.cfg, once written, must stay.
class PlayerFilesWatch {
public:
    explicit PlayerFilesWatch(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The problems found by this look; empty when both files read back valid.
    std::vector<std::string> Check();

    int looks() const { return looks_; }
    // How often the saved level and the setting were seen to change.
    int savedChanges() const { return savedChanges_; }
    int settingChanges() const { return settingChanges_; }
    std::optional<int> savedLevel() const { return savedLevel_; }
    std::optional<bool> fullScreen() const { return fullScreen_; }

private:
    std::filesystem::path folder_;
    int looks_ = 0;
    int savedChanges_ = 0;
    int settingChanges_ = 0;
    bool savedSeen_ = false;
    std::optional<std::string> savedBytes_;
    std::optional<int> savedLevel_;
    std::optional<bool> fullScreen_;
};

// The program's resident memory at a moment of the run.
struct MemorySample {
    double seconds = 0;  // since the monkey's first action
    long kib = 0;        // VmRSS
};

// Memory "does not grow" when, after a warm-up (caches, the sanitizer's quarantine and the
// first levels fill up), the highest reading of the last window of the run is not above the
// highest reading of the first window after the warm-up by more than the margin. Maxima, not
// single readings, so that one busy moment is not taken for a trend; a leak that holds on to
// memory raises the maxima as the run goes on.
struct MemoryRule {
    double warmUpSeconds = 60;
    double windowSeconds = 60;
    long marginKib = 16 * 1024;
};
// The rule for a run of that many seconds: a minute of warm-up and minutes as windows, or
// thirds of a run shorter than three minutes. A program under AddressSanitizer keeps freed
// memory in a quarantine of `quarantineKib` before using it again: what the quarantine holds
// moves from many small blocks, whose pages stay with the allocator once they leave it, to a
// few large ones (full-screen pictures), and the resident memory rises by up to its size
// without the program holding a byte more. The margin allows for that on top.
MemoryRule MemoryRuleFor(double runSeconds, long quarantineKib = 0);

// The quarantine set by AddressSanitizer options as the program gets them (ASAN_OPTIONS: flags
// separated by colons, commas or white space, the last of a name counting), in KiB; 0 when
// they set none.
long QuarantineKib(const char* asanOptions);

struct MemoryVerdict {
    bool judged = false;  // false when the run was too short to have both windows
    bool grows = false;
    long firstKib = 0;         // the first reading
    long lastKib = 0;          // the last reading
    long referenceMaxKib = 0;  // the highest in the first window after the warm-up
    long finalMaxKib = 0;      // the highest in the last window
};

MemoryVerdict JudgeMemory(const std::vector<MemorySample>& samples, const MemoryRule& rule);

// VmRSS of a process in KiB, nullopt when it cannot be read (the process is gone).
std::optional<long> ResidentKib(int pid);

}  // namespace grb::monkey
