// The choice of the game's folders, made once at start from what the system says.
#include "FolderChoice.h"

namespace grb {

std::unique_ptr<GameFolders> ChooseGameFolders(const std::optional<std::filesystem::path>& media) {
    FolderFacts facts = SystemFolderFacts();
    facts.media = media;
    return MakeSystemFolders(PlanFolders(facts));
}

}  // namespace grb
