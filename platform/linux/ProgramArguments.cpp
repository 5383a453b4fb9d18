// The program's arguments: on Linux main's own, whose bytes are the UTF-8 the desktop uses.
#include "ProgramArguments.h"

namespace grb {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace grb
