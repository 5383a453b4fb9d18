// The game's folders as Windows places a player's files: an installed game's Media folder is
// only read; Saved.cfg and Config.ini go to the player's roaming application data, working
// copies to his temporary folder.
#include <cwctype>

#include "FolderChoice.h"

namespace grb {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = "Grubbleton";

// An environment variable's folder: set and absolute, else nothing. The values are UTF-8.
std::optional<fs::path> EnvironmentFolder(const FolderFacts& facts, const char* variable) {
    if (!facts.environment) {
        return std::nullopt;
    }
    const std::optional<std::string> value = facts.environment(variable);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    fs::path folder(std::u8string(value->begin(), value->end()));
    if (!folder.is_absolute()) {
        return std::nullopt;
    }
    return folder;
}

bool SameName(const fs::path& a, const fs::path& b) {
    const auto& left = a.native();
    const auto& right = b.native();
    if (left.size() != right.size()) {
        return false;
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::towlower(static_cast<std::wint_t>(left[i])) !=
            std::towlower(static_cast<std::wint_t>(right[i]))) {
            return false;
        }
    }
    return true;
}

// Whether `path` lies in `folder` (file names compare without regard to case, as on Windows).
bool IsInside(const fs::path& path, const fs::path& folder) {
    const fs::path inner = path.lexically_normal();
    const fs::path outer = folder.lexically_normal();
    auto step = inner.begin();
    for (const fs::path& part : outer) {
        if (part.empty()) {
            continue;  // the trailing separator of "C:\Program Files\"
        }
        if (step == inner.end() || !SameName(*step, part)) {
            return false;
        }
        ++step;
    }
    return true;
}

// A program under one of the system's program folders was installed there.
bool InProgramFiles(const FolderFacts& facts) {
    for (const char* variable : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        if (const std::optional<fs::path> folder = EnvironmentFolder(facts, variable);
            folder && IsInside(facts.programFolder, *folder)) {
            return true;
        }
    }
    return false;
}

}  // namespace

FolderPlan PlanFolders(const FolderFacts& facts) {
    FolderPlan plan;
    plan.data = facts.media ? *facts.media : facts.programFolder / "Media";
    // Installed under Program Files, the game keeps its Media folder as it was shipped even
    // where the player could write there.
    const bool installed = !facts.media && InProgramFiles(facts);
    // A Media folder that is not there has nothing to keep safe: the game fails to find its
    // files as it always did.
    if (!installed && (!facts.isFolder(plan.data) || facts.isWritable(plan.data))) {
        plan.layout = FolderLayout::Portable;
        plan.player = plan.data;
        return plan;
    }
    plan.layout = FolderLayout::PerUser;
    plan.player = EnvironmentFolder(facts, "APPDATA").value_or(facts.home / "AppData" / "Roaming") /
                  kFolderName;
    for (const char* variable : {"TEMP", "TMP"}) {
        if (const std::optional<fs::path> temporary = EnvironmentFolder(facts, variable)) {
            plan.workingCopyFolders.push_back(*temporary / kFolderName);
            break;
        }
    }
    plan.workingCopyFolders.push_back(plan.player);
    return plan;
}

}  // namespace grb
