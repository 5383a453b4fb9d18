// The display mode on Windows, over the display settings of the primary display.
#include "DisplayModeWin32.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <tuple>

namespace grb {
namespace {

// What a request sets: the size, the depth, the refresh rate and its interlacing.
constexpr DWORD kModeFields =
    DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY | DM_DISPLAYFLAGS;

// The primary display's settings: ENUM_CURRENT_SETTINGS, ENUM_REGISTRY_SETTINGS, or the number
// of a mode it offers.
std::optional<DEVMODEW> ReadSettings(DWORD which) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsW(nullptr, which, &mode)) {
        return std::nullopt;
    }
    return mode;
}

DisplayModeValue ValueOf(const DEVMODEW& mode) {
    return {static_cast<std::int32_t>(mode.dmPelsWidth),
            static_cast<std::int32_t>(mode.dmPelsHeight),
            static_cast<std::int32_t>(mode.dmBitsPerPel)};
}

bool OfSize(const DEVMODEW& mode, const DisplayModeValue& size) {
    return static_cast<std::int32_t>(mode.dmPelsWidth) == size.width &&
           static_cast<std::int32_t>(mode.dmPelsHeight) == size.height;
}

bool SameMode(const DEVMODEW& a, const DEVMODEW& b) {
    return ValueOf(a) == ValueOf(b) && a.dmDisplayFrequency == b.dmDisplayFrequency;
}

// The mode of that size the display offers that a switch takes (see OpenWin32DisplayModeLayer).
std::optional<DEVMODEW> PickMode(const DisplayModeValue& asked, const DEVMODEW& now) {
    const auto rank = [&](const DEVMODEW& mode) {
        const DWORD depth = mode.dmBitsPerPel;
        const DWORD rate = mode.dmDisplayFrequency;
        const bool depthAsked = static_cast<std::int32_t>(depth) == asked.bitsPerPixel;
        const bool depthNow = depth == now.dmBitsPerPel;
        const bool progressive = (mode.dmDisplayFlags & DM_INTERLACED) == 0;
        const bool rateNow = rate == now.dmDisplayFrequency;
        return std::tuple{depthAsked, depthNow, depth, progressive, rateNow, rate};
    };
    std::optional<DEVMODEW> best;
    for (DWORD number = 0;; ++number) {
        const std::optional<DEVMODEW> mode = ReadSettings(number);
        if (!mode) {
            break;
        }
        if (OfSize(*mode, asked) && (!best || rank(*best) < rank(*mode))) {
            best = mode;
        }
    }
    return best;
}

// Whether the display runs in the mode asked for: its size, at the depth a switch would take.
bool RunsIn(const DEVMODEW& now, const DisplayModeValue& asked,
            const std::optional<DEVMODEW>& picked) {
    return OfSize(now, asked) && (!picked || picked->dmBitsPerPel == now.dmBitsPerPel);
}

LONG Request(const DEVMODEW& mode, DWORD flags) {
    DEVMODEW request = mode;
    request.dmFields = kModeFields;
    request.dmDriverExtra = 0;
    return ChangeDisplaySettingsExW(nullptr, &request, nullptr, flags, nullptr);
}

class Win32Layer final : public DisplayModeLayer {
public:
    DisplayModeValue Current() override {
        const std::optional<DEVMODEW> now = ReadSettings(ENUM_CURRENT_SETTINGS);
        return now ? ValueOf(*now) : DisplayModeValue{};
    }

    bool Switch(const DisplayModeValue& mode) override {
        if (mode.width <= 0 || mode.height <= 0) {
            return false;
        }
        const std::optional<DEVMODEW> now = ReadSettings(ENUM_CURRENT_SETTINGS);
        if (!now) {
            return false;
        }
        const std::optional<DEVMODEW> picked = PickMode(mode, *now);
        if (RunsIn(*now, mode, picked)) {
            return true;
        }
        if (BackToRegistry(mode, *now)) {
            return true;
        }
        if (!picked || Request(*picked, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            return false;
        }
        const std::optional<DEVMODEW> after = ReadSettings(ENUM_CURRENT_SETTINGS);
        return after && RunsIn(*after, mode, picked);
    }

    bool Offers(const DisplayModeValue& mode) override {
        if (mode.width <= 0 || mode.height <= 0) {
            return false;
        }
        const std::optional<DEVMODEW> now = ReadSettings(ENUM_CURRENT_SETTINGS);
        if (!now) {
            return false;
        }
        const std::optional<DEVMODEW> picked = PickMode(mode, *now);
        return picked && !RunsIn(*now, mode, picked) &&
               Request(*picked, CDS_FULLSCREEN | CDS_TEST) == DISP_CHANGE_SUCCESSFUL;
    }

private:
    // The mode asked for is the registry's, and the display runs in a temporary one: dropping
    // that gives back the desktop exactly as the user set it up.
    static bool BackToRegistry(const DisplayModeValue& mode, const DEVMODEW& now) {
        const std::optional<DEVMODEW> saved = ReadSettings(ENUM_REGISTRY_SETTINGS);
        if (!saved || !(ValueOf(*saved) == mode) || SameMode(*saved, now)) {
            return false;
        }
        if (ChangeDisplaySettingsExW(nullptr, nullptr, nullptr, 0, nullptr) !=
            DISP_CHANGE_SUCCESSFUL) {
            return false;
        }
        const std::optional<DEVMODEW> after = ReadSettings(ENUM_CURRENT_SETTINGS);
        return after && ValueOf(*after) == mode;
    }
};

}  // namespace

std::unique_ptr<DisplayModeLayer> OpenWin32DisplayModeLayer() {
    if (!ReadSettings(ENUM_CURRENT_SETTINGS)) {
        return nullptr;
    }
    return std::make_unique<Win32Layer>();
}

}  // namespace grb
