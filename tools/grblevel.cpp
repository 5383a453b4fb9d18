// grblevel: packs level texts and grid sources into level files, and unpacks level files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Files.h"
#include "LevelPacker.h"
#include "LevelSource.h"
#include "ProgramArguments.h"

namespace {

// Printed to standard output with exit 0 for -h or --help as the only argument, and to standard
// error with exit 2 for any other wrong argument list.
constexpr std::string_view kUsage =
    "usage: grblevel pack IN OUT.grb\n"
    "       grblevel unpack IN.grb OUT.txt\n"
    "\n"
    "pack    IN is a plain level text (first item \"grubbleton\") or a grid source; it is\n"
    "        checked, packed and written to OUT.grb.\n"
    "unpack  decodes the level file IN.grb and writes its plain level text to OUT.txt.\n";

// A problem with one file, reported as "grblevel: <file>: <problem>".
struct FileError {
    // The path exactly as given on the command line, so the message names the file the way the
    // user typed it.
    std::string file;
    std::string problem;
};

// Joins the action with the text std::strerror gives for the error number, as "cannot open: "
// followed by that text.
std::string SystemProblem(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

std::string ReadWholeFile(const std::string& path) {
    std::error_code ignored;
    // Checked before opening so a directory gets its own message; the error code is ignored, so a
    // failed check just falls through to the open.
    if (std::filesystem::is_directory(grb::PathFromUtf8(path), ignored)) {
        throw FileError{path, "is a directory, not a file"};
    }
    std::ifstream in(grb::PathFromUtf8(path), std::ios::in | std::ios::binary);
    if (!in) {
        throw FileError{path, SystemProblem("cannot open", errno)};
    }
    // Binary mode keeps every byte, line ends included; an empty file gives an empty string, which
    // is not an error here.
    std::string text(std::istreambuf_iterator<char>(in), {});
    // Only bad() counts as a read failure; reaching the end of the file is the normal way the copy
    // stops.
    if (in.bad()) {
        throw FileError{path, SystemProblem("cannot read", errno)};
    }
    return text;
}

// Replaces the file as a whole: it is left as it was, or holds all of data.
void WriteWholeFile(const std::string& path, std::string_view data) {
    std::error_code error;
    if (!grb::ReplaceFile(grb::PathFromUtf8(path), data, error)) {
        throw FileError{path, "cannot write: " + error.message()};
    }
}

std::string Pack(const std::string& input) {
    // Text that already looks like a plain level is used as it is; anything else is parsed as a
    // grid source and turned into plain text, and both kinds are validated before packing.
    const std::string plain =
        grb::LooksLikePlainLevel(input) ? input : grb::ToPlainText(grb::ParseLevelSource(input));
    grb::ValidatePlainLevel(plain);
    return grb::PackText(plain);
}

// Error texts go on one line whatever they quote.
std::string OneLine(std::string text) {
    // Each carriage return and line feed becomes one space, so "a\r\nb" becomes "a  b" with two
    // spaces.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = grb::ProgramArguments(argc, argv);
    // args[0] is the program, so a size of 2 means the help flag is the only argument.
    if (args.size() == 2 && (args[1] == "-h" || args[1] == "--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() != 4) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view command = args[1];
    if (command != "pack" && command != "unpack") {
        std::cerr << "grblevel: unknown command \"" << command << "\"\n" << kUsage;
        return 2;
    }
    const std::string& in = args[2];
    const std::string& out = args[3];
    // The output is written only after reading and converting both succeeded, so a failed pack or
    // unpack leaves OUT as it was.
    try {
        const std::string input = ReadWholeFile(in);
        std::string output;
        try {
            output = command == "pack" ? Pack(input) : grb::UnpackText(input);
        } catch (const std::exception& error) {
            // Errors from packing or unpacking are blamed on the input file and rethrown as
            // FileError, so the handler below prints them like read and write errors.
            throw FileError{in, error.what()};
        }
        WriteWholeFile(out, output);
    } catch (const FileError& error) {
        // Both parts go through OneLine, so a problem quoting text with line breaks still takes
        // one line of standard error.
        std::cerr << "grblevel: " << OneLine(error.file) << ": " << OneLine(error.problem) << '\n';
        return 1;
    }
    return 0;
}
