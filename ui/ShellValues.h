// The module-wide texts handed to and from the two modal windows.
#pragma once

#include <string>

namespace grb {

struct ShellValues {
    std::string strOutputText;   // shown by the message window
    std::string strInputPrompt;  // shown by the input window
    std::string strInputText;    // the last confirmed input
};

ShellValues& Shell();

}  // namespace grb
