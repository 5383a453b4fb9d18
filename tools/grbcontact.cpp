// grbcontact: draws the start of every built level onto one contact sheet, written as PNG.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FolderChoice.h"
#include "Game.h"
#include "PngWriter.h"
#include "ProgramArguments.h"
#include "Settings.h"
#include "SimHost.h"

namespace {

constexpr int kPerRow = 4;
constexpr int kGap = 16;
constexpr int kLabelHeight = 24;
constexpr int kDigitScale = 3;
constexpr grb::Rgb kBackground = grb::MakeRgb(96, 96, 96);
constexpr grb::Rgb kInk = grb::MakeRgb(255, 255, 255);

// Digits 0-9 as 3 x 5 dots, each row three bits, the high bit on the left.
constexpr int kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void DrawNumber(grb::Picture& sheet, int number, int left, int top) {
    const std::string text = std::to_string(number);
    for (const char c : text) {
        const int* rows = kDigits[c - '0'];
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                if ((rows[y] >> (2 - x) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < kDigitScale; ++dy) {
                    for (int dx = 0; dx < kDigitScale; ++dx) {
                        sheet.Set(left + x * kDigitScale + dx, top + y * kDigitScale + dy, kInk);
                    }
                }
            }
        }
        left += 4 * kDigitScale;
    }
}

void Paste(grb::Picture& sheet, const grb::Picture& board, int left, int top) {
    for (int y = 0; y < board.height; ++y) {
        for (int x = 0; x < board.width; ++x) {
            sheet.Set(left + x, top + y, board.At(x, y));
        }
    }
}

int Usage() {
    std::fprintf(stderr, "usage: grbcontact OUT.png [MEDIA_DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        return Usage();
    }
    const std::vector<std::string> args = grb::ProgramArguments(argc, argv);
    const std::filesystem::path out = grb::PathFromUtf8(args[1]);
    std::optional<std::filesystem::path> named;
    if (argc == 3) {
        named = grb::PathFromUtf8(args[2]);
    }
    const std::unique_ptr<grb::GameFolders> folders = grb::ChooseGameFolders(named);
    const std::filesystem::path& media = folders->DataFolder();
    const int count = grb::ReadLevelCount(media).value_or(0);
    if (count <= 0) {
        std::fprintf(stderr, "grbcontact: %s/Levels.ini names no levels\n",
                     grb::Utf8FromPath(media).c_str());
        return 1;
    }

    const int columns = std::min(count, kPerRow);
    const int rows = (count + kPerRow - 1) / kPerRow;
    const int cellWidth = grb::kBoardWidth + kGap;
    const int cellHeight = grb::kBoardHeight + kLabelHeight + kGap;
    grb::Picture sheet(kGap + columns * cellWidth, kGap + rows * cellHeight, kBackground);
    int status = 0;
    for (int level = 1; level <= count; ++level) {
        grb::SimHost host(36000.0f, 1);
        std::string message;
        host.onMessage = [&message](const std::string& text) { message = text; };
        grb::Game game(host, *folders);
        game.LoadLevel(game.LevelPath(level));
        if (!message.empty()) {
            std::fprintf(stderr, "grbcontact: level %d: %s\n", level, message.c_str());
            status = 1;
        }
        const int left = kGap + (level - 1) % kPerRow * cellWidth;
        const int top = kGap + (level - 1) / kPerRow * cellHeight;
        DrawNumber(sheet, level, left, top);
        Paste(sheet, game.Picture1().Image(), left, top + kLabelHeight);
    }
    if (!grb::WritePng(out, sheet)) {
        std::fprintf(stderr, "grbcontact: cannot write %s\n", out.string().c_str());
        return 1;
    }
    return status;
}
