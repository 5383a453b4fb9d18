// grbpictures: writes the 17 board pictures and a contact sheet of them as PNG files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "PictureSet.h"
#include "PngWriter.h"
#include "ProgramArguments.h"

namespace {

// Used for the pictures and the sheet when no SCALE is given; each picture is scaled when WritePng
// writes it.
constexpr int kDefaultScale = 4;
// Measured in picture pixels, before scaling.
constexpr int kSheetGap = 4;
constexpr grb::Rgb kSheetBackground = grb::MakeRgb(211, 211, 211);

// All pictures side by side, top-aligned, with a gap around each.
grb::Picture ContactSheet(const grb::PictureSet& pictures) {
    // The width starts with one gap and each picture adds its width and the gap after it, so
    // pictures 10 and 12 wide give 4 + 14 + 16 = 34; the height is that of the tallest picture
    // plus a gap above and below.
    int width = kSheetGap;
    int height = 0;
    for (const grb::Picture& p : pictures) {
        width += p.width + kSheetGap;
        height = std::max(height, p.height);
    }
    // The background stays visible below shorter pictures, since every picture starts at the same
    // top row, kSheetGap.
    grb::Picture sheet(width, height + 2 * kSheetGap, kSheetBackground);
    int left = kSheetGap;
    for (const grb::Picture& p : pictures) {
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                sheet.Set(left + x, kSheetGap + y, p.At(x, y));
            }
        }
        left += p.width + kSheetGap;
    }
    return sheet;
}

int Usage() {
    std::fprintf(stderr, "usage: grbpictures OUT_DIR [SCALE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // The argument count is checked before any argument is converted.
    if (argc < 2 || argc > 3) {
        return Usage();
    }
    const std::filesystem::path outDir = grb::PathFromUtf8(grb::ProgramArguments(argc, argv)[1]);
    int scale = kDefaultScale;
    if (argc == 3) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        // Refused are no digits at all, anything after the digits (as "4x"), and values outside 1
        // to 64.
        if (end == argv[2] || *end != '\0' || value < 1 || value > 64) {
            std::fprintf(stderr, "grbpictures: SCALE must be a whole number from 1 to 64\n");
            return Usage();
        }
        scale = static_cast<int>(value);
    }

    std::error_code error;
    // Succeeds when the folder already exists too; the error code form reports failure without
    // throwing.
    std::filesystem::create_directories(outDir, error);
    if (error) {
        std::fprintf(stderr, "grbpictures: cannot create %s: %s\n", outDir.string().c_str(),
                     error.message().c_str());
        return 1;
    }

    const grb::PictureSet& pictures = grb::Pictures();
    bool ok = true;
    // A picture that cannot be written is reported and the rest are still tried; any failure makes
    // the exit status 1.
    for (int i = 0; i < grb::kPictureCount; ++i) {
        char name[32];
        // Two-digit zero-padded names, so index 0 gives picture_00.png and index 16 gives
        // picture_16.png.
        std::snprintf(name, sizeof name, "picture_%02d.png", i);
        const std::filesystem::path path = outDir / name;
        if (!grb::WritePng(path, pictures[std::size_t(i)], scale)) {
            std::fprintf(stderr, "grbpictures: cannot write %s\n", path.string().c_str());
            ok = false;
        }
    }
    const std::filesystem::path sheetPath = outDir / "sheet.png";
    if (!grb::WritePng(sheetPath, ContactSheet(pictures), scale)) {
        std::fprintf(stderr, "grbpictures: cannot write %s\n", sheetPath.string().c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
