// Where the game reads its data and where it writes the player's files, chosen once at start.
#include "GameFolders.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "Conversions.h"
#include "Files.h"

namespace grb {

namespace fs = std::filesystem;

namespace {

// A working copy lives for the milliseconds of one load; one this old was left by a run that
// ended without deleting it.
constexpr auto kLeftoverAge = std::chrono::hours(1);

// Makes the folders of `folder` that are missing, each open to this user alone; false, with the
// reason in `error`, when one cannot be made.
bool MakeFolders(const fs::path& folder, std::error_code& error) {
    // Clearing first means an existing folder returns true with no reason left in `error`.
    error.clear();
    if (fs::is_directory(folder, error)) {
        return true;
    }
    // Parents are made first, recursively. The test against the folder itself stops at a root,
    // whose parent is itself.
    if (folder.has_parent_path() && folder.parent_path() != folder &&
        !MakeFolders(folder.parent_path(), error)) {
        return false;
    }
    // create_directory also returns false when the folder already exists, for instance when
    // another process made it meanwhile. Only a path that is still no folder afterwards is a
    // failure; when the call gave no reason, not_a_directory is reported.
    if (!fs::create_directory(folder, error)) {
        std::error_code ignored;
        if (!fs::is_directory(folder, ignored)) {
            if (!error) {
                error = std::make_error_code(std::errc::not_a_directory);
            }
            return false;
        }
    }
    std::error_code ignored;
    // Only folders made here (or just made by another process) get owner-only access; folders that
    // already existed returned above untouched. A failed permission change is ignored, and
    // clearing `error` drops any reason left by a create_directory that found the folder already
    // there.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);
    error.clear();
    return true;
}

bool MakeFolders(const fs::path& folder) {
    std::error_code error;
    return MakeFolders(folder, error);
}

// Matches the names MakePrivateWorkingCopy gives, "_ItLevel-" + tag + ".grb". The portable
// kWorkingCopyName has no dash and does not match.
bool IsWorkingCopyName(const std::string& name) {
    return name.starts_with("_ItLevel-") && name.ends_with(".grb");
}

}  // namespace

GameFolders::GameFolders(FolderPlan plan) : plan_(std::move(plan)) {}

std::unique_ptr<GameFolders> GameFolders::InOneFolder(fs::path media) {
    // The layout stays at its Portable default and no working copy folders are listed.
    FolderPlan plan;
    plan.data = media;
    plan.player = std::move(media);
    return std::make_unique<GameFolders>(std::move(plan));
}

GameFolders::~GameFolders() {
    // Only a private working copy ever sets lastWorkingCopy_, so in the portable layout this
    // deletes nothing. Failures are ignored.
    if (!lastWorkingCopy_.empty()) {
        std::error_code ignored;
        fs::remove(lastWorkingCopy_, ignored);
    }
}

fs::path GameFolders::DataFile(std::string_view name) const {
    return plan_.data / fs::path(name);
}

const fs::path& GameFolders::LevelsFolder() const {
    // levels_ stays empty until PlayLevelSet sets it.
    return levels_.empty() ? plan_.data : levels_;
}

fs::path GameFolders::LevelFile(int level) const {
    return LevelsFolder() / (NumberToTrimmedText(level) + ".grb");
}

void GameFolders::PlayLevelSet(const fs::path& folder, const fs::path& shared) {
    std::error_code error;
    const auto whole = [&error](const fs::path& path) {
        // Absolute and normalised, so two spellings of the same folder give the same path and the
        // same hash.
        fs::path full = fs::absolute(path, error).lexically_normal();
        return full.has_filename() ? full : full.parent_path();  // "Set/" is "Set"
    };
    levels_ = whole(folder);
    // Progress is kept by the shared file when given, else by the set's folder.
    const fs::path full = whole(shared.empty() ? folder : shared);
    // Each set's progress in a folder of its own, named after the set and told apart from sets
    // of the same name elsewhere by its place. The names as UTF-8 on every system.
    std::uint64_t hash = 14695981039346656037ULL;
    // A 64-bit hash over every byte of the generic (forward slash) UTF-8 form of the full path.
    for (const char8_t c : full.generic_u8string()) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    std::u8string name;
    for (const char8_t c : full.filename().u8string()) {
        const auto byte = static_cast<unsigned char>(c);
        // Or-ing 0x20 folds ASCII capitals to small letters for the test. Non-ASCII bytes, ASCII
        // letters, digits and '-' stay; anything else becomes '_', so "My Set!" gives "My_Set_".
        const bool letter = (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
        const bool digit = byte >= '0' && byte <= '9';
        name += byte >= 0x80 || letter || digit || c == u8'-' ? c : u8'_';
    }
    constexpr char kHex[] = "0123456789abcdef";
    // At most 60 bytes, cut between letters.
    std::size_t cut = std::min<std::size_t>(name.size(), 60);
    // Steps back off UTF-8 continuation bytes (10xxxxxx), so the cut never splits a character.
    while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    name = name.substr(0, cut) + u8"-";
    // Shifts 60 down to 32 by 4 give eight hex digits, the top 32 bits of the hash, e.g.
    // "My_Set_-" followed by eight digits.
    for (int shift = 60; shift >= 32; shift -= 4) {
        name += static_cast<char8_t>(kHex[(hash >> shift) & 0xF]);
    }
    progress_ = fs::path(u8"Sets") / fs::path(name) / "Saved.cfg";
}

fs::path GameFolders::PlayerFile(std::string_view name) const {
    return plan_.player / fs::path(name);
}

fs::path GameFolders::PlayerFileToRead(std::string_view name) const {
    const fs::path own = PlayerFile(name);
    std::error_code error;
    // symlink_status counts a link as the player's own file even when it points nowhere. In the
    // portable layout the player's path is always used.
    if (IsPortable() || fs::exists(fs::symlink_status(own, error))) {
        return own;
    }
    return DataFile(name);
}

std::string GameFolders::ShownName(const fs::path& file) const {
    // Only files directly in the Media folder are shown as "Media/..."; deeper files show their
    // whole path.
    if (file.parent_path() == plan_.data) {
        return (fs::path("Media") / file.filename()).generic_string();
    }
    return file.string();
}

std::string GameFolders::ShownFolder(const fs::path& folder) const {
    return folder == plan_.data ? std::string("Media") : folder.string();
}

bool GameFolders::MakePlayerFolder() const {
    // The portable layout makes nothing and only checks that the folder is there.
    return IsPortable() ? fs::is_directory(plan_.player) : MakeFolders(plan_.player);
}

bool GameFolders::WritePlayerFile(std::string_view name, std::string_view bytes,
                                  std::error_code& error) const {
    if (!IsPortable() && !MakeFolders(plan_.player, error)) {
        return false;
    }
    return ReplaceFile(PlayerFile(name), bytes, error);
}

bool GameFolders::WriteProgress(std::string_view bytes, std::error_code& error) const {
    if (!IsPortable() && !MakeFolders(plan_.player, error)) {
        return false;
    }
    const fs::path file = ProgressFile();
    // A set's progress sits in Sets/<name>/ and needs that folder. The default Saved.cfg lies
    // directly in the player's folder, which the step above made.
    if (file.parent_path() != plan_.player && !MakeFolders(file.parent_path(), error)) {
        return false;
    }
    return ReplaceFile(file, bytes, error);
}

bool GameFolders::WritePlayerFile(std::string_view name, std::string_view bytes) const {
    std::error_code error;
    return WritePlayerFile(name, bytes, error);
}

std::unique_ptr<WorkingCopy> GameFolders::MakeWorkingCopy() {
    if (IsPortable()) {
        // The same fixed file on every load in the portable layout.
        return std::make_unique<WorkingCopy>(DataFile(kWorkingCopyName));
    }
    return std::make_unique<WorkingCopy>(MakePrivateWorkingCopy());
}

fs::path GameFolders::MakePrivateWorkingCopy() {
    std::error_code error;
    // Deleting the previous copy first leaves this process at most one private copy on disk.
    if (!lastWorkingCopy_.empty()) {
        fs::remove(lastWorkingCopy_, error);
        lastWorkingCopy_.clear();
    }
    // Why the best folder took no file: what the player is told.
    std::error_code firstReason;
    for (const fs::path& folder : plan_.workingCopyFolders) {
        std::error_code reason;
        if (MakeFolders(folder, reason)) {
            // Up to eight random names per folder, tried in the plan's best-first order.
            for (int attempt = 0; attempt < 8; ++attempt) {
                const fs::path path = folder / ("_ItLevel-" + RandomFileTag() + ".grb");
                // Made new or not at all, so no file already there (or a link) is taken.
                errno = 0;
                if (std::FILE* file = OpenNewFile(path)) {
                    std::fclose(file);
                    // Only the owner may read and write the new file. A failed change of
                    // permissions still returns the path.
                    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write,
                                    fs::perm_options::replace, error);
                    lastWorkingCopy_ = path;
                    return path;
                }
                // EACCES stands in when the open failed without setting errno.
                reason = std::error_code(errno != 0 ? errno : EACCES, std::generic_category());
                // Nothing at the path means the failure was not a name clash, so another name
                // would not help. Something there means a clash, and another tag is tried.
                if (!fs::exists(fs::symlink_status(path, error))) {
                    break;  // the folder takes no new file: try the next one
                }
            }
        }
        if (!firstReason) {
            // Keeps the reason of the first folder, the best one. When MakeFolders failed,
            // `reason` holds its error.
            firstReason = reason ? reason : std::make_error_code(std::errc::permission_denied);
        }
    }
    throw fs::filesystem_error(
        "no folder takes a working copy",
        plan_.workingCopyFolders.empty() ? fs::path() : plan_.workingCopyFolders.front(),
        firstReason ? firstReason : std::make_error_code(std::errc::permission_denied));
}

void GameFolders::RemoveLeftoverWorkingCopy() {
    std::error_code error;
    if (IsPortable()) {
        fs::remove(DataFile(kWorkingCopyName), error);
        return;
    }
    if (!lastWorkingCopy_.empty()) {
        fs::remove(lastWorkingCopy_, error);
        lastWorkingCopy_.clear();
    }
    const auto now = fs::file_time_type::clock::now();
    for (const fs::path& folder : plan_.workingCopyFolders) {
        // An error while listing ends that folder's scan. Clearing it afterwards lets the next
        // folder be scanned.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path& path = it->path();
            if (!IsWorkingCopyName(path.filename().string())) {
                continue;
            }
            std::error_code old;
            const auto written = fs::last_write_time(path, old);
            // Only copies whose last write is more than an hour old are removed, so a copy another
            // running game is loading now is kept. A file whose time cannot be read is skipped.
            if (!old && now - written > kLeftoverAge) {
                fs::remove(path, old);
            }
        }
        error.clear();
    }
}

}  // namespace grb
