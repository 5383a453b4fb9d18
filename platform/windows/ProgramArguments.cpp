// The program's arguments on Windows: read from the wide command line, as UTF-8.
#include "ProgramArguments.h"

#include <windows.h>
#include <shellapi.h>

#include "WideText.h"

namespace grb {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr || count != argc) {
        // Not the command line main was given (it cannot be read, or a runtime changed it):
        // main's own arguments, as they are.
        if (wide != nullptr) {
            LocalFree(wide);
        }
        return std::vector<std::string>(argv, argv + argc);
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace grb
