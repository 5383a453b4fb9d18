// Loads the media players' module from beside the program or from its installed place.
#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "FolderChoice.h"
#include "MediaModule.h"

namespace grb {

namespace {

constexpr const char* kMediaModuleName = "grubbleton-media.so";

// Where the module may lie, relative to the program's folder: beside it (a build or a portable
// copy), or in the game's private library folder when installed.
const char* const kModuleFolders[] = {".", GRB_MODULES_FROM_GAMES};

struct LoadedModule {
    const MediaPlayers* players = nullptr;
    std::string whyNot;
};

LoadedModule Load() {
    LoadedModule loaded;
    const std::filesystem::path programFolder = ProgramFolder();
    std::vector<std::string> failures;
    for (const char* folder : kModuleFolders) {
        const std::filesystem::path file =
            (programFolder / folder / kMediaModuleName).lexically_normal();
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) {
            continue;
        }
        // The module stays loaded to the end of the program: its players live as long.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            failures.push_back(why != nullptr ? why : file.string());
            continue;
        }
        auto entry = reinterpret_cast<MediaModuleEntry>(dlsym(handle, kMediaModuleEntry));
        if (entry == nullptr) {
            failures.push_back(file.string() + ": " + kMediaModuleEntry + " missing");
            dlclose(handle);
            continue;
        }
        loaded.players = entry();
        return loaded;
    }
    loaded.whyNot =
        failures.empty() ? std::string(kMediaModuleName) + " not found" : failures.back();
    return loaded;
}

}  // namespace

const MediaPlayers* LoadMediaPlayers(std::string* whyNot) {
    static const LoadedModule loaded = Load();
    if (whyNot != nullptr) {
        *whyNot = loaded.whyNot;
    }
    return loaded.players;
}

}  // namespace grb
