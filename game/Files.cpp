// Whole-file byte access for the small files the game reads and writes.
#include "Files.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace grb {

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         const EnoughRead& enough) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadToEnd(in, bytes, enough)) {
        return std::nullopt;
    }
    return bytes;
}

bool ReadToEnd(std::istream& in, std::string& bytes, const EnoughRead& enough) {
    // Read in blocks: a stream read catches a failing read of the file and reports it as bad,
    // where reading through stream iterators lets the library's exception out.
    constexpr std::size_t kBlock = 16384;
    while (in && !(enough && enough(bytes))) {
        const std::size_t had = bytes.size();
        bytes.resize(had + kBlock);
        in.read(bytes.data() + had, static_cast<std::streamsize>(kBlock));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    return !in.bad();
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes,
                 std::error_code& error) {
    error.clear();
    std::filesystem::path written;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 8 && file == nullptr; ++attempt) {
        written = path;
        written += "." + RandomFileTag() + ".new";
        // A new file or none, so two writers never share one.
        errno = 0;
        file = OpenNewFile(written);
        if (file == nullptr && errno != EEXIST) {
            break;  // the folder takes no new file: another name would fare no better
        }
    }
    if (file == nullptr) {
        error = LastSystemError();
        return false;
    }
    if (WriteAndClose(file, bytes, error)) {
        std::filesystem::rename(written, path, error);
        if (!error) {
            return true;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(written, ignored);
    return false;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    return ReplaceFile(path, bytes, error);
}

std::error_code LastSystemError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

std::FILE* OpenNewFile(const std::filesystem::path& path) {
#ifdef _WIN32
    // Windows' C library takes file names in wide characters, and not every version of it
    // honours "x". The names made new here carry a random tag and lie in folders that only the
    // player writes (where nobody else may plant a link), so a look before the open serves.
    std::error_code error;
    if (std::filesystem::exists(path, error) || error) {
        errno = error ? EACCES : EEXIST;
        return nullptr;
    }
    return _wfopen(path.c_str(), L"wb");
#else
    // "x": made new or not at all, so no file already there (or a link) is taken.
    return std::fopen(path.c_str(), "wbx");
#endif
}

void CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::string bytes;
    {
        std::ifstream in(from, std::ios::binary);
        errno = 0;
        if (!in || !ReadToEnd(in, bytes)) {
            throw std::system_error(LastSystemError(), "cannot read " + from.string());
        }
    }
    errno = 0;
#ifdef _WIN32
    std::FILE* out = _wfopen(to.c_str(), L"wb");
#else
    std::FILE* out = std::fopen(to.c_str(), "wb");
#endif
    if (out == nullptr) {
        throw std::system_error(LastSystemError(), "cannot write " + to.string());
    }
    std::error_code error;
    if (!WriteAndClose(out, bytes, error)) {
        throw std::system_error(error, "cannot write " + to.string());
    }
}

std::FILE* OpenForUpdate(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"r+b");
#else
    return std::fopen(path.c_str(), "r+b");
#endif
}

bool WriteAndClose(std::FILE* file, std::string_view bytes, std::error_code& error) {
    error.clear();
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = LastSystemError();
    }
    errno = 0;
    if (std::fclose(file) != 0 && !error) {
        error = LastSystemError();
    }
    return !error;
}

bool IsNoRoom(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return false;
    }
    switch (error.value()) {
        case ENOSPC:
        case EFBIG:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return true;
        default:
            return false;
    }
}

std::string RandomFileTag() {
    static constexpr std::string_view kSymbols = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kSymbols.size() - 1);
    std::string tag(16, ' ');
    for (char& symbol : tag) {
        symbol = kSymbols[pick(device)];
    }
    return tag;
}

}  // namespace grb
