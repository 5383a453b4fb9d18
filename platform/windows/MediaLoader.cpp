// Loads the media players' module, a DLL beside the program.
#include <windows.h>

#include <filesystem>
#include <string>

#include "FolderChoice.h"
#include "MediaModule.h"
#include "WideText.h"

namespace grb {
namespace {

constexpr const wchar_t* kMediaModuleName = L"grubbleton-media.dll";

struct LoadedModule {
    const MediaPlayers* players = nullptr;
    std::string whyNot;
};

std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : Utf8FromWide(message);
}

LoadedModule Load() {
    LoadedModule loaded;
    const std::filesystem::path file = ProgramFolder() / kMediaModuleName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        loaded.whyNot = Utf8FromWide(kMediaModuleName) + " not found";
        return loaded;
    }
    // The DLLs the module needs are looked for beside it first. It stays loaded to the end of
    // the program: its players live as long.
    const HMODULE module = LoadLibraryExW(
        file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module == nullptr) {
        loaded.whyNot = file.string() + ": " + SystemMessage(GetLastError());
        return loaded;
    }
    // Through the generic function type, as a found symbol's address is converted.
    const auto entry = reinterpret_cast<MediaModuleEntry>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, kMediaModuleEntry)));
    if (entry == nullptr) {
        loaded.whyNot = file.string() + ": " + kMediaModuleEntry + " missing";
        FreeLibrary(module);
        return loaded;
    }
    loaded.players = entry();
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
