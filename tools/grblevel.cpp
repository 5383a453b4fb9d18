// grblevel: packs level texts and grid sources into level files, and unpacks level files.
#include <fcntl.h>
#include <unistd.h>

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

#include "LevelPacker.h"
#include "LevelSource.h"

namespace {

constexpr std::string_view kUsage =
    "usage: grblevel pack IN OUT.grb\n"
    "       grblevel unpack IN.grb OUT.txt\n"
    "\n"
    "pack    IN is a plain level text (first item \"grubbleton\") or a grid source; it is\n"
    "        checked, packed and written to OUT.grb.\n"
    "unpack  decodes the level file IN.grb and writes its plain level text to OUT.txt.\n";

// A problem with one file, reported as "grblevel: <file>: <problem>".
struct FileError {
    std::string file;
    std::string problem;
};

std::string SystemProblem(std::string_view what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

std::string ReadWholeFile(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw FileError{path, "is a directory, not a file"};
    }
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in) {
        throw FileError{path, SystemProblem("cannot open", errno)};
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        throw FileError{path, SystemProblem("cannot read", errno)};
    }
    return text;
}

// Writes all of data; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Writes data to a new file beside path and renames it over path, so that path is either
// left as it was or holds all of data.
void WriteFileAtomically(const std::string& path, std::string_view data) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string stem = "." + target.filename().string() + ".tmp" + std::to_string(::getpid());
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = directory / (stem + "-" + std::to_string(attempt));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) {
            throw FileError{
                path,
                SystemProblem("cannot create a temporary file in " + directory.string(), errno)};
        }
    }
    int error = WriteAll(fd, data);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw FileError{path, SystemProblem("cannot write", error)};
    }
}

std::string Pack(const std::string& input) {
    const std::string plain =
        grb::LooksLikePlainLevel(input) ? input : grb::ToPlainText(grb::ParseLevelSource(input));
    grb::ValidatePlainLevel(plain);
    return grb::PackText(plain);
}

// Error texts go on one line whatever they quote.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 4) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string_view command = argv[1];
    if (command != "pack" && command != "unpack") {
        std::cerr << "grblevel: unknown command \"" << command << "\"\n" << kUsage;
        return 2;
    }
    const std::string in = argv[2];
    const std::string out = argv[3];
    try {
        const std::string input = ReadWholeFile(in);
        std::string output;
        try {
            output = command == "pack" ? Pack(input) : grb::UnpackText(input);
        } catch (const std::exception& error) {
            throw FileError{in, error.what()};
        }
        WriteFileAtomically(out, output);
    } catch (const FileError& error) {
        std::cerr << "grblevel: " << OneLine(error.file) << ": " << OneLine(error.problem) << '\n';
        return 1;
    }
    return 0;
}
