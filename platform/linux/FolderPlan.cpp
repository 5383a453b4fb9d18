// The game's folders as the XDG base directory rules place a player's files.
#include "FolderChoice.h"

namespace grb {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "grubbleton";

// An XDG variable's folder: set and absolute, else nothing.
std::optional<fs::path> XdgFolder(const FolderFacts& facts, const char* variable) {
    if (!facts.environment) {
        return std::nullopt;
    }
    const std::optional<std::string> value = facts.environment(variable);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    fs::path folder(*value);
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace

FolderPlan PlanFolders(const FolderFacts& facts) {
    FolderPlan plan;
    bool installed = false;
    if (facts.media) {
        plan.data = *facts.media;
    } else {
        plan.data = facts.programFolder / "Media";
        if (!facts.isFolder(plan.data)) {
            for (const fs::path& relative : facts.installedMedia) {
                const fs::path candidate = (facts.programFolder / relative).lexically_normal();
                if (facts.isFolder(candidate)) {
                    plan.data = candidate;
                    installed = true;
                    break;
                }
            }
        }
    }
    // A Media folder that is not there has nothing to keep safe: the game fails to find its
    // files as it always did.
    if (!installed && (!facts.isFolder(plan.data) || facts.isWritable(plan.data))) {
        plan.layout = FolderLayout::Portable;
        plan.player = plan.data;
        return plan;
    }
    plan.layout = FolderLayout::PerUser;
    plan.player =
        XdgFolder(facts, "XDG_DATA_HOME").value_or(facts.home / ".local" / "share") / kFolderName;
    if (const std::optional<fs::path> runtime = XdgFolder(facts, "XDG_RUNTIME_DIR");
        runtime && facts.isPrivateFolder(*runtime)) {
        plan.workingCopyFolders.push_back(*runtime / kFolderName);
    }
    plan.workingCopyFolders.push_back(
        XdgFolder(facts, "XDG_CACHE_HOME").value_or(facts.home / ".cache") / kFolderName);
    plan.workingCopyFolders.push_back(plan.player);
    return plan;
}

}  // namespace grb
