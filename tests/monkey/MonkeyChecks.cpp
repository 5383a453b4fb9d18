// The monkey's checks that need no display: the player's files read back with the game's own
// readers, and whether the program's memory grows.
#include "MonkeyChecks.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

#include "Conversions.h"
#include "Files.h"
#include "SavedProgress.h"

namespace grb::monkey {

namespace {

// The first item of a settings or save file, read as the game reads it.
std::optional<std::string> FirstItem(const std::string& bytes) {
    // A ReadError from the game's reader means the bytes hold no item it can read; that becomes
    // nullopt, while any other exception passes on to the caller.
    try {
        return ItemReader(bytes).ReadText();
    } catch (const ReadError&) {
        return std::nullopt;
    }
}

// Renders at most the first 40 bytes for a problem message, with CR and LF written as \r and \n so
// that the message stays on one line; "1\r\n" shows as the quoted text 1\r\n, and a 50-byte file
// shows 40 bytes and then "...".
std::string Shown(const std::string& bytes) {
    std::string shown;
    for (const char c : bytes.substr(0, 40)) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else {
            shown += c;
        }
    }
    return "\"" + shown + (bytes.size() > 40 ? "...\"" : "\"");
}

}  // namespace

// The checks run in order (present, readable item, level of at least 1, exact bytes), and the
// first to fail sets `why`. On success `why` is left as it was, so a caller that reuses it must
// read it only after a nullopt.
std::optional<int> ReadSavedLevel(const std::optional<std::string>& bytes, std::string& why) {
    if (!bytes) {
        why = "missing";
        return std::nullopt;
    }
    const std::optional<std::string> item = FirstItem(*bytes);
    if (!item) {
        why = "holds no item: " + Shown(*bytes);
        return std::nullopt;
    }
    // The level comes back as int16_t, so nothing above 32767 can pass; the `< 1` test then leaves
    // 1 to 32767, and 0 or negative levels are refused even though they unscramble.
    const std::optional<std::int16_t> level = UnscrambleLevel(*item);
    if (!level || *level < 1) {
        why = "holds no level the game could have saved: " + Shown(*bytes);
        return std::nullopt;
    }
    // Rebuilding the whole line from the level rejects what the reader tolerated but the game
    // never writes: the bytes for level 7 followed by "x", or without the closing CR LF, still
    // yield 7 from FirstItem but fail here.
    if (*bytes != '"' + ScrambleLevel(*level) + "\"\r\n") {
        why = "is not the line the game writes for level " + std::to_string(*level) + ": " +
              Shown(*bytes);
        return std::nullopt;
    }
    return *level;
}

std::optional<bool> ReadFullScreenSetting(const std::optional<std::string>& bytes,
                                          std::string& why) {
    if (!bytes) {
        why = "missing";
        return std::nullopt;
    }
    // Whatever the reader does with blanks, " 1 \r\n" or a second line fails either here or at the
    // exact comparison below.
    const std::optional<std::string> item = FirstItem(*bytes);
    if (!item || (*item != "0" && *item != "1")) {
        why = "holds neither 0 nor 1: " + Shown(*bytes);
        return std::nullopt;
    }
    if (*bytes != *item + "\r\n") {
        why = "is not the one line the game writes: " + Shown(*bytes);
        return std::nullopt;
    }
    return *item == "1";
}

// Each look reads both files from disk again. Saved.cfg counts only once it has been seen: before
// its first appearance its absence is no problem, and after that a missing file fails through
// ReadSavedLevel's "missing". Config.ini is checked at every look.
std::vector<std::string> PlayerFilesWatch::Check() {
    ++looks_;
    std::vector<std::string> problems;
    std::string why;

    const std::optional<std::string> saved = ReadFileBytes(folder_ / "Saved.cfg");
    if (saved || savedSeen_) {
        const std::optional<int> level = ReadSavedLevel(saved, why);
        if (!level) {
            problems.push_back("Saved.cfg " + why);
        } else if (saved != savedBytes_) {
            if (savedSeen_) {
                ++savedChanges_;
            }
            savedLevel_ = level;
        }
        savedSeen_ = true;
        // Stored even when invalid, so that the next look compares against whatever was last on
        // disk.
        savedBytes_ = saved;
    }

    const std::optional<bool> setting =
        ReadFullScreenSetting(ReadFileBytes(folder_ / "Config.ini"), why);
    if (!setting) {
        problems.push_back("Config.ini " + why);
    } else {
        // Only two valid reads that differ count as a change; an invalid look in between keeps the
        // last valid value, so 1, then a bad file, then 0 counts one change.
        if (fullScreen_ && *fullScreen_ != *setting) {
            ++settingChanges_;
        }
        fullScreen_ = setting;
    }
    return problems;
}

// For 180 s this gives 60 s of warm-up and 60 s windows; for 90 s it gives 30 and 30; and for 1800
// s it stays at 60 and 60. A quarantine of 16384 KiB raises the default 16384 KiB margin to 32768.
MemoryRule MemoryRuleFor(double runSeconds, long quarantineKib) {
    MemoryRule rule;
    rule.warmUpSeconds = std::min(60.0, runSeconds / 3);
    rule.windowSeconds = rule.warmUpSeconds;
    rule.marginKib += quarantineKib;
    return rule;
}

// Colons and commas become blanks, so the stream splits on any of the three separators. Each flag
// that starts with the name overwrites `kib`, which lets the last one win; a later invalid or
// non-positive value resets it to 0. Matching at position 0 only keeps "max_quarantine_size_mb=16"
// from counting.
long QuarantineKib(const char* asanOptions) {
    if (asanOptions == nullptr) {
        return 0;
    }
    constexpr std::string_view kName = "quarantine_size_mb=";
    long kib = 0;
    std::string options(asanOptions);
    std::replace_if(
        options.begin(), options.end(), [](char c) { return c == ':' || c == ','; }, ' ');
    std::istringstream flags(options);
    std::string flag;
    while (flags >> flag) {
        if (flag.rfind(kName, 0) != 0) {
            continue;
        }
        const std::string value = flag.substr(kName.size());
        long mib = 0;
        // The value must parse as a whole: "lots" and "16x" both give 0.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), mib);
        // A negative size asks for the sanitizer's default; this rule counts only sizes set.
        kib =
            error == std::errc() && end == value.data() + value.size() && mib > 0 ? mib * 1024 : 0;
    }
    return kib;
}

// With 60 s windows and readings up to 180 s, the reference window is [60, 120) and the final
// window is [120, 180]. For a run ending at 175, finalStart is 115 and 115 + 5 is not below 120,
// so the run is judged; a run ending at 100 gives 40 + 5 < 120, and it returns unjudged.
MemoryVerdict JudgeMemory(const std::vector<MemorySample>& samples, const MemoryRule& rule) {
    MemoryVerdict verdict;
    if (samples.empty()) {
        return verdict;
    }
    // The first and last readings are filled in even when the run is too short to judge.
    verdict.firstKib = samples.front().kib;
    verdict.lastKib = samples.back().kib;
    const double end = samples.back().seconds;
    const double referenceEnd = rule.warmUpSeconds + rule.windowSeconds;
    const double finalStart = end - rule.windowSeconds;
    // Too short: the last window would overlap the first by more than a few readings.
    constexpr double kOverlapAllowed = 5;
    if (finalStart + kOverlapAllowed < referenceEnd) {
        return verdict;
    }
    bool reference = false;
    bool final = false;
    for (const MemorySample& sample : samples) {
        // The reference window is half-open and the final one runs to the last reading, so the two
        // can share readings only in the allowed overlap.
        if (sample.seconds >= rule.warmUpSeconds && sample.seconds < referenceEnd) {
            verdict.referenceMaxKib = std::max(verdict.referenceMaxKib, sample.kib);
            reference = true;
        }
        if (sample.seconds >= finalStart) {
            verdict.finalMaxKib = std::max(verdict.finalMaxKib, sample.kib);
            final = true;
        }
    }
    // Both windows need at least one reading; gaps in sampling can leave one empty even when the
    // run is long enough.
    verdict.judged = reference && final;
    // The comparison is strict: a final maximum exactly `marginKib` above the reference maximum is
    // not growth.
    verdict.grows =
        verdict.judged && verdict.finalMaxKib > verdict.referenceMaxKib + rule.marginKib;
    return verdict;
}

// Reads the Linux /proc status file; stol skips the blanks after "VmRSS:" and stops at " kB". If
// the file cannot be opened, getline fails at once and the result is nullopt.
std::optional<long> ResidentKib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return std::nullopt;
}

}  // namespace grb::monkey
