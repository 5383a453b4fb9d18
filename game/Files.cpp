// Whole-file byte access for the small files the game reads and writes.
#include "Files.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace grb {

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path written;
    std::FILE* file = nullptr;
    for (int attempt = 0; attempt < 8 && file == nullptr; ++attempt) {
        written = path;
        written += "." + RandomFileTag() + ".new";
        // "x": a new file or none, so two writers never share one.
        file = std::fopen(written.c_str(), "wbx");
    }
    if (file == nullptr) {
        return false;
    }
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (complete && closed) {
        std::filesystem::rename(written, path, error);
        if (!error) {
            return true;
        }
    }
    std::filesystem::remove(written, error);
    return false;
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
