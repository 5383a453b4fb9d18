// A level set as one file to share: a ZIP archive of the set's folder.
#include "LevelSetArchive.h"

#include <array>
#include <cstdint>
#include <set>

#include "Files.h"
#include "LevelSetCheck.h"
#include "Settings.h"
#include "Texts.h"

namespace grb {

namespace {

// Signatures of the local header, the central directory record and the end record, and the flag
// bit that marks entry names as UTF-8.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kUtf8Names = 1 << 11;
// A set names at most this many levels (its count is a 16-bit number).
constexpr std::size_t kMostEntries = 32767 + 1;

// The CRC-32 that ZIP stores for each entry. A 256-entry table of the reflected polynomial is
// built once, on the first call. Then there is one lookup per byte, starting from all ones and
// inverted at the end.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> values{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            values[i] = c;
        }
        return values;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

// Writes the low 16 bits least significant byte first, as ZIP stores every number. Put32 writes
// two such halves, the low half first.
void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Little-endian numbers read from the archive; every read checked against its end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Written as two comparisons so that at + count cannot wrap around. Get16, Get32 and Part
    // check nothing themselves, so each read needs a Has, or a position already known to fit,
    // before it.
    bool Has(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::uint32_t Get16(std::size_t at) const {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + 1])) << 8;
    }
    std::uint32_t Get32(std::size_t at) const { return Get16(at) | Get16(at + 2) << 16; }
    std::string_view Part(std::size_t at, std::size_t count) const {
        return bytes_.substr(at, count);
    }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string_view bytes_;
};

// The name of a set's file an entry stands for, its folder inside the archive taken off
// ("Мой набор/3.grb" is "3.grb"); empty for a folder's own entry; nothing for a name that is
// none of a set's files or leads elsewhere.
std::optional<std::string> SetFileName(std::string_view entry, std::string& folder) {
    // Names with a leading slash, a backslash, a colon or a NUL are refused outright, since such
    // names could lead elsewhere than the set's folder.
    if (entry.empty() || entry.front() == '/' || entry.find('\\') != std::string_view::npos ||
        entry.find(':') != std::string_view::npos || entry.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t slash = entry.find('/');
    std::string_view name = entry;
    if (slash != std::string_view::npos) {
        const std::string_view top = entry.substr(0, slash);
        // The first entry with a folder fixes `folder`, and every later one must name the same
        // folder. An entry with no slash is taken as it stands.
        if (top.empty() || top == "." || top == ".." || (!folder.empty() && top != folder)) {
            return std::nullopt;
        }
        folder = std::string(top);
        name = entry.substr(slash + 1);
        if (name.empty()) {
            return std::string();  // the folder itself
        }
    }
    if (name == "Levels.ini") {
        return std::string(name);
    }
    // "N.grb", N from 1 without leading zeros, as the game names its levels.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".grb") {
        return std::nullopt;
    }
    // Only one folder level passes: in "Set/sub/3.grb" the name is "sub/3.grb", whose number
    // "sub/3" fails the digit test. A limit of five digits keeps the number within an int for the
    // stoi that reads it later.
    const std::string_view number = name.substr(0, name.size() - 4);
    if (number.empty() || number.size() > 5 || number.front() == '0' ||
        number.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(name);
}

}  // namespace

// Builds a ZIP of stored, uncompressed entries in memory. Each entry's local header and bytes go
// to `archive`, while its central record gathers in `directory`. The directory is appended after
// the last entry and followed by the end record that points at it. The folder's own entry comes
// first, with no bytes.
std::string PackLevelSetArchive(const std::string& folder, const std::vector<SetFile>& files) {
    std::string archive;
    std::string directory;
    std::uint16_t entries = 0;
    const auto add = [&](const std::string& name, std::string_view bytes) {
        const std::uint32_t crc = Crc32(bytes);
        // The offset is taken before anything of this entry is written, because the directory
        // record points at the start of its local header.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const auto size = static_cast<std::uint32_t>(bytes.size());
        Put32(archive, kLocalHeader);
        Put16(archive, 10);  // the version needed: stored entries
        Put16(archive, kUtf8Names);
        Put16(archive, 0);     // stored
        Put16(archive, 0);     // time
        Put16(archive, 0x21);  // date: 1 January 1980
        Put32(archive, crc);
        Put32(archive, size);
        Put32(archive, size);
        Put16(archive, static_cast<std::uint32_t>(name.size()));
        Put16(archive, 0);
        archive += name;
        archive += bytes;

        Put32(directory, kCentralHeader);
        // Made by version 20 and needing version 10. The flags, method, time and date follow as in
        // the local header.
        Put16(directory, 20);
        Put16(directory, 10);
        Put16(directory, kUtf8Names);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, static_cast<std::uint32_t>(name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, name.back() == '/' ? 0x10 : 0);  // a folder's attribute
        Put32(directory, offset);
        directory += name;
        ++entries;
    };
    add(folder + "/", {});
    for (const SetFile& file : files) {
        add(folder + "/" + file.name, file.bytes);
    }
    const auto directoryAt = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    // The end record: disk numbers 0, the entry count twice (this disk and in all), the
    // directory's size and offset, and no comment.
    Put32(archive, kEndOfDirectory);
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, entries);
    Put16(archive, entries);
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryAt);
    Put16(archive, 0);
    return archive;
}

// Reads a set through the archive's central directory, checking each entry's name, method, size,
// uniqueness, local header and CRC. It then checks the files against the count in Levels.ini. It
// returns the first fault found, or nothing, with `files` holding each set file's name and bytes.
std::optional<ArchiveFault> ReadLevelSetArchive(std::string_view archive,
                                                std::vector<SetFile>& files) {
    using Kind = ArchiveFault::Kind;
    files.clear();
    const Reader in(archive);
    // The end record: 22 bytes, after which only its comment comes.
    std::size_t end = std::string::npos;
    // Searches backwards from the last place the 22-byte end record can start, going no further
    // than a 65535-byte comment allows. A signature is accepted only where its comment length (at
    // +20) runs exactly to the end of the archive.
    for (std::size_t at = in.size() >= 22 ? in.size() - 22 : std::string::npos;
         at != std::string::npos && in.size() - at <= 22 + 0xFFFF; --at) {
        if (in.Get32(at) == kEndOfDirectory && at + 22 + in.Get16(at + 20) == in.size()) {
            end = at;
            break;
        }
        // `at` is unsigned, so stopping at 0 keeps the decrement from wrapping.
        if (at == 0) {
            break;
        }
    }
    if (end == std::string::npos) {
        return ArchiveFault{Kind::NotAnArchive, {}};
    }
    const std::size_t count = in.Get16(end + 10);
    std::size_t at = in.Get32(end + 16);
    // The count on this disk must equal the total and the disk number must be 0, so only
    // single-disk archives are read.
    if (count > kMostEntries || in.Get16(end + 8) != count || in.Get16(end + 4) != 0) {
        return ArchiveFault{Kind::NotAnArchive, {}};
    }
    std::string folder;
    std::set<std::string> seen;
    for (std::size_t entry = 0; entry < count; ++entry) {
        if (!in.Has(at, 46) || in.Get32(at) != kCentralHeader) {
            return ArchiveFault{Kind::NotAnArchive, {}};
        }
        // Fields of the central record at their offsets: method, CRC, compressed and stored sizes,
        // the lengths of its three variable parts, and the local header's offset.
        const std::uint32_t method = in.Get16(at + 10);
        const std::uint32_t crc = in.Get32(at + 16);
        const std::uint32_t packedSize = in.Get32(at + 20);
        const std::uint32_t size = in.Get32(at + 24);
        const std::size_t nameLength = in.Get16(at + 28);
        const std::size_t extraLength = in.Get16(at + 30);
        const std::size_t commentLength = in.Get16(at + 32);
        const std::size_t local = in.Get32(at + 42);
        if (!in.Has(at + 46, nameLength + extraLength + commentLength)) {
            return ArchiveFault{Kind::NotAnArchive, {}};
        }
        const std::string name(in.Part(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;
        const std::optional<std::string> setName = SetFileName(name, folder);
        if (!setName) {
            return ArchiveFault{Kind::StrangeEntry, name};
        }
        if (setName->empty()) {
            continue;  // the set's folder
        }
        if (method != 0) {
            return ArchiveFault{Kind::Compressed, name};
        }
        const std::size_t largest =
            *setName == "Levels.ini" ? kLargestLevelsIni : kLargestLevelFile;
        // A stored entry's two sizes must agree, and Levels.ini and a level file each have a limit
        // of their own.
        if (size > largest || packedSize != size) {
            return ArchiveFault{Kind::TooLarge, name};
        }
        // A name seen twice counts as a file too many.
        if (!seen.insert(*setName).second) {
            return ArchiveFault{Kind::TooManyFiles, name};
        }
        // The entry's own header, then its bytes, which must be what the directory says.
        if (!in.Has(local, 30) || in.Get32(local) != kLocalHeader ||
            in.Get16(local + 26) != nameLength) {
            return ArchiveFault{Kind::NotAnArchive, name};
        }
        // The data starts after the local header's own name and extra field. The extra length is
        // read from the local header, since it may differ from the directory's.
        const std::size_t data = local + 30 + nameLength + in.Get16(local + 28);
        if (!in.Has(data, size) || Crc32(in.Part(data, size)) != crc) {
            return ArchiveFault{Kind::NotAnArchive, name};
        }
        files.push_back({*setName, std::string(in.Part(data, size))});
    }
    // The count as the game reads it, then every level up to it and nothing beyond.
    int levels = 0;
    // Only a Levels.ini parsed with status Read sets the count. A set without one, or with a count
    // below 1, is refused.
    for (const SetFile& file : files) {
        if (const LevelsIni ini = ParseLevelsIni(file.bytes);
            file.name == "Levels.ini" && ini.status == LevelsIni::Status::Read) {
            levels = ini.count;
        }
    }
    if (levels < 1) {
        files.clear();
        return ArchiveFault{Kind::NoLevelsIni, {}};
    }
    for (const SetFile& file : files) {
        // std::stoi cannot fail here, because SetFileName let through only names of one to five
        // digits before ".grb". The fault names the entry with its folder, as the archive spells
        // it.
        if (file.name != "Levels.ini" && std::stoi(file.name) > levels) {
            const std::string entry = folder.empty() ? file.name : folder + "/" + file.name;
            files.clear();
            return ArchiveFault{Kind::TooManyFiles, entry};
        }
    }
    // Every level from 1 to the count must be present. For example, a count of 3 with only 1.grb
    // and 3.grb reports 2.grb as missing.
    for (int level = 1; level <= levels; ++level) {
        if (!seen.contains(std::to_string(level) + ".grb")) {
            files.clear();
            return ArchiveFault{Kind::MissingLevel, std::to_string(level) + ".grb"};
        }
    }
    return std::nullopt;
}

// Puts a fault into words for the user: %1 is the name shown for the set and %2 the entry the
// fault names.
std::string ArchiveFaultText(const ArchiveFault& fault, const std::string& shown) {
    using Kind = ArchiveFault::Kind;
    switch (fault.kind) {
        case Kind::NotAnArchive:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: это не архив ZIP, или он "
                                    "повреждён."),
                          {shown});
        case Kind::Compressed:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: файл «%2» в архиве сжат. "
                                    "Распакуйте архив и откройте папку набора, или сохраните "
                                    "набор в редакторе уровней («Экспортировать набор...»)."),
                          {shown, fault.entry});
        case Kind::StrangeEntry:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: в архиве есть «%2», а в "
                                    "наборе бывают только Levels.ini и файлы уровней 1.grb, "
                                    "2.grb и так далее в одной папке."),
                          {shown, fault.entry});
        case Kind::TooLarge:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: файл «%2» в архиве больше, "
                                    "чем может быть уровень."),
                          {shown, fault.entry});
        case Kind::NoLevelsIni:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: в архиве нет файла "
                                    "Levels.ini с числом уровней (от 1 и больше)."),
                          {shown});
        case Kind::TooManyFiles:
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: в архиве лишний файл «%2», "
                                    "которого нет среди уровней, названных в Levels.ini."),
                          {shown, fault.entry});
        case Kind::MissingLevel:
            return FillIn(
                Translate("LevelSet", "Набор уровней «%1» неполон: в архиве нет файла %2."),
                {shown, fault.entry});
    }
    // An empty message for a kind the switch does not name.
    return {};
}

std::optional<std::string> UnpackLevelSetArchive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& into,
                                                 const std::string& shown) {
    std::error_code error;
    // The size is checked before reading, so an oversized file is refused without loading it. A
    // size that cannot be read counts as not an archive.
    const auto size = std::filesystem::file_size(archive, error);
    if (error || size > kLargestArchive) {
        return ArchiveFaultText(
            {error ? ArchiveFault::Kind::NotAnArchive : ArchiveFault::Kind::TooLarge, {}}, shown);
    }
    const std::optional<std::string> bytes = ReadFileBytes(archive);
    std::vector<SetFile> files;
    if (!bytes) {
        return ArchiveFaultText({ArchiveFault::Kind::NotAnArchive, {}}, shown);
    }
    if (const std::optional<ArchiveFault> fault = ReadLevelSetArchive(*bytes, files)) {
        return ArchiveFaultText(*fault, shown);
    }
    // Each checked file is written into `into` under its bare name, and the first write that fails
    // ends the unpacking with a message.
    for (const SetFile& file : files) {
        // The names are a set's own (checked): "Levels.ini" and "N.grb", nothing else.
        if (!ReplaceFile(into / file.name, file.bytes)) {
            return FillIn(Translate("LevelSet",
                                    "Набор уровней «%1» не открыть: не удалось записать его "
                                    "файлы во временную папку."),
                          {shown});
        }
    }
    // With everything written, the answer is whatever LevelSetRefusal says of the folder.
    return LevelSetRefusal(into, shown);
}

}  // namespace grb
