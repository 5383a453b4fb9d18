// Whole-file byte access for the small files the game reads and writes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace grb {

// Says, after each block read, whether the bytes read so far are all that is wanted.
using EnoughRead = std::function<bool(std::string_view bytesSoFar)>;

// The file's bytes; nullopt when it is missing, not a regular file, or cannot be read. With
// `enough`, reading stops at the first block after which it says so.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         const EnoughRead& enough = {});

// Appends what is left in `in` to `bytes` (or, with `enough`, as much as it asks for). False
// when reading failed on the way (a read error of the disk or device, not the end of the file):
// `bytes` then holds what was read before.
bool ReadToEnd(std::istream& in, std::string& bytes, const EnoughRead& enough = {});

// Replaces the file's contents with `bytes` as a whole: they are written to a new file of a
// name no one else uses, beside it, which then takes its place. A reader finds the old or the
// new contents, never a part; a failed write leaves the old file as it was, and nothing beside
// it. False on failure, with the reason in `error`.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, std::error_code& error);
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// The reason the last failed system call gave (errno), or EIO where it gave none.
std::error_code LastSystemError();

// Opens a file that is not there yet for writing, binary; null (errno EEXIST) when a file of
// that name exists. Names with any letters work on every system.
std::FILE* OpenNewFile(const std::filesystem::path& path);
// Puts a copy of `from` at `to`, replacing what was there. Throws std::system_error with the
// system's reason (std::filesystem::copy_file cannot replace a file on every system).
void CopyFileOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Opens an existing file for reading and writing in place, binary.
std::FILE* OpenForUpdate(const std::filesystem::path& path);

// Writes `bytes` to the open `file` and closes it. False when either fails, with the first
// failure's reason in `error`: a full disk fails the write or, with the bytes still buffered,
// the flush.
bool WriteAndClose(std::FILE* file, std::string_view bytes, std::error_code& error);

// Whether a write failed for want of room: the disk full, the user's quota used up, or the
// file size limit of the process reached.
bool IsNoRoom(const std::error_code& error);

// Sixteen random letters and digits, for names of files that must not meet another's.
std::string RandomFileTag();

}  // namespace grb
