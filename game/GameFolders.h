// Where the game reads its data and where it writes the player's files, chosen once at start.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace grb {

inline constexpr std::string_view kWorkingCopyName = "_ItLevel.grb";

enum class FolderLayout {
    // The Media folder beside the program is writable (a build folder, an unpacked copy): the
    // game reads and writes everything there.
    Portable,
    // The Media folder is not the player's to write (an installed game): it is only read, and
    // the player's files live in his own folders.
    PerUser,
};

struct FolderPlan {
    FolderLayout layout = FolderLayout::Portable;
    // The Media folder: levels, Levels.ini, sounds, music, clip, pictures, the shipped Config.ini.
    std::filesystem::path data;
    // Saved.cfg and Config.ini.
    std::filesystem::path player;
    // Per user: where a private working copy of a level may be made, best first.
    std::vector<std::filesystem::path> workingCopyFolders;
};

// The working copy of one level load. While it lives no other load, in this program or in
// another copy of the game, uses the same file.
class WorkingCopy {
public:
    explicit WorkingCopy(std::filesystem::path path) : path_(std::move(path)) {}
    virtual ~WorkingCopy() = default;
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Hands out the paths of a plan. Nobody else puts a Media path together. This one does all
// that the standard library can; a platform adds what needs the system (locks between
// processes) in a class of its own.
class GameFolders {
public:
    explicit GameFolders(FolderPlan plan);
    // Everything in one folder, as a build folder has it: for the tests and tools that work
    // on a Media folder of their own.
    static std::unique_ptr<GameFolders> InOneFolder(std::filesystem::path media);
    virtual ~GameFolders();
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    const FolderPlan& plan() const { return plan_; }
    bool IsPortable() const { return plan_.layout == FolderLayout::Portable; }
    const std::filesystem::path& DataFolder() const { return plan_.data; }
    std::filesystem::path DataFile(std::string_view name) const;
    // The folder of the levels played and their Levels.ini.
    const std::filesystem::path& LevelsFolder() const;
    // The packed file of a level: its number without blanks, then ".grb".
    std::filesystem::path LevelFile(int level) const;
    // Plays the levels of a set's folder instead of the game's own, with progress saved apart,
    // kept by `shared` when given (the file a set was unpacked from) and else by the folder.
    void PlayLevelSet(const std::filesystem::path& folder,
                      const std::filesystem::path& shared = {});
    // The saved progress: where it is, and written as WritePlayerFile writes.
    std::filesystem::path ProgressFile() const { return plan_.player / progress_; }
    bool WriteProgress(std::string_view bytes, std::error_code& error) const;

    // Where the player's file is written.
    std::filesystem::path PlayerFile(std::string_view name) const;
    // Where it is read: the player's own once there is one, else the one shipped with the game
    // (a first run starts from the shipped Config.ini).
    std::filesystem::path PlayerFileToRead(std::string_view name) const;
    // A file's name as messages show it: "Media/Config.ini" in the Media folder, else its path.
    std::string ShownName(const std::filesystem::path& file) const;
    // A folder's name as messages show it: "Media" for the Media folder, else its path.
    std::string ShownFolder(const std::filesystem::path& folder) const;
    // Makes the player's folder where it is missing (only he may enter the folders it makes);
    // false when it cannot be written.
    bool MakePlayerFolder() const;
    // Replaces the player's file with `bytes` as a whole: written to a new file beside it and
    // then put in its place, so that a reader (another copy of the game) finds the old or the
    // new contents, never a part, and a failed write keeps the old file. False on failure, with
    // the reason in `error`.
    bool WritePlayerFile(std::string_view name, std::string_view bytes,
                         std::error_code& error) const;
    bool WritePlayerFile(std::string_view name, std::string_view bytes) const;

    // The working copy for one level load: Media/_ItLevel.grb in the portable layout, a new
    // private file of this process's per user. Throws std::filesystem::filesystem_error, naming
    // the best folder and why it took no file, when none can be made.
    virtual std::unique_ptr<WorkingCopy> MakeWorkingCopy();
    // At start: deletes a working copy left behind by an earlier run. Per user, also this
    // run's copy left by a failed load, and copies that runs which ended long ago left behind.
    virtual void RemoveLeftoverWorkingCopy();

protected:
    // Per user: a new file of this process's, made so that no other file is ever taken for it.
    std::filesystem::path MakePrivateWorkingCopy();

private:
    FolderPlan plan_;
    // A level set's folder, played instead of the Media folder's levels; empty for those.
    std::filesystem::path levels_;
    // The saved progress in the player's folder: Saved.cfg for the game's own levels, a file of
    // each set's own for a set.
    std::filesystem::path progress_ = "Saved.cfg";
    // Per user: the last working copy made, which a failed load leaves behind.
    std::filesystem::path lastWorkingCopy_;
};

}  // namespace grb
