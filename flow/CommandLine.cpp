// The game's own command-line options: the window's zoom and the kind of full screen for one run,
// the level set to play, and the help. Every other argument is left for Qt (-platform, -style,
// ...).
#include "CommandLine.h"

#include "Conversions.h"
#include "Texts.h"
#include "Version.h"

namespace grb {

namespace {

constexpr std::string_view kZoomOption = "--zoom";
constexpr std::string_view kFullScreenOption = "--full-screen";
constexpr std::string_view kLevelsOption = "--levels";
constexpr std::string_view kSkipIntroOption = "--skip-intro";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kVersionOption = "--version";

// Qt's own options, which Qt also takes with two dashes ("--style fusion", "--platform=xcb").
// Any other argument with two dashes is a mistyped option of the game's.
constexpr std::string_view kQtOptions[] = {"platform",      "platformpluginpath",
                                           "platformtheme", "plugin",
                                           "qmljsdebugger", "qwindowgeometry",
                                           "qwindowicon",   "qwindowtitle",
                                           "reverse",       "session",
                                           "style",         "stylesheet",
                                           "widgetcount",   "display",
                                           "geometry",      "name",
                                           "visual",        "ncols",
                                           "cmap",          "nograb",
                                           "dograb",        "sync"};

bool IsQtOption(std::string_view argument) {
    const std::string_view name = argument.substr(2, argument.find('=') - 2);
    for (const std::string_view option : kQtOptions) {
        if (name == option) {
            return true;
        }
    }
    return false;
}

// The value of `option` at argv[at], written as "--option=value" or as "--option value" (then
// `at` moves past the value); nullopt when the argument is another.
std::optional<std::string> OptionValue(std::string_view option, int argc, const char* const* argv,
                                       int& at, bool& missing) {
    const std::string_view argument = argv[at];
    missing = false;
    if (argument.starts_with(option) && argument.size() > option.size() &&
        argument[option.size()] == '=') {
        std::string value(argument.substr(option.size() + 1));
        missing = value.empty();
        return value;
    }
    if (argument != option) {
        return std::nullopt;
    }
    // An option in the value's place means the value was left out.
    if (at + 1 >= argc || std::string_view(argv[at + 1]).starts_with("--")) {
        missing = true;
        return std::string();
    }
    ++at;
    return std::string(argv[at]);
}

}  // namespace

std::string CommandLineFault::Text() const {
    switch (kind) {
        case Kind::MissingValue:
            return FillIn(Translate("grb::CommandLine", "Для параметра %1 не указано значение."),
                          {option});
        case Kind::BadZoom:
            return FillIn(Translate("grb::CommandLine",
                                    "Неверное значение параметра %1: «%2». Размер окна — число "
                                    "от 1 до 4."),
                          {option, value});
        case Kind::UnknownOption:
            return FillIn(Translate("grb::CommandLine", "Неизвестный параметр: %1."), {option});
        case Kind::BadFullScreen:
            return FillIn(Translate("grb::CommandLine",
                                    "Неверное значение параметра %1: «%2». Допустимы scaled "
                                    "(масштабировать картинку) и switch (переключать режим "
                                    "экрана)."),
                          {option, value});
    }
    return {};
}

CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine read;
    read.qtArguments.emplace_back(argc > 0 && argv[0] != nullptr ? argv[0] : "grubbleton");
    for (int at = 1; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument == kHelpOption) {
            read.help = true;
            continue;
        }
        if (argument == kSkipIntroOption) {
            read.skipIntro = true;
            continue;
        }
        if (argument == kVersionOption) {
            read.version = true;
            continue;
        }
        std::string_view option;
        std::optional<std::string> value;
        bool missing = false;
        for (const std::string_view candidate : {kZoomOption, kFullScreenOption, kLevelsOption}) {
            if ((value = OptionValue(candidate, argc, argv, at, missing))) {
                option = candidate;
                break;
            }
        }
        if (!value) {
            if (argument.starts_with("--") && !IsQtOption(argument)) {
                read.fault = CommandLineFault{
                    CommandLineFault::Kind::UnknownOption, std::string(argument), {}};
                return read;
            }
            read.qtArguments.emplace_back(argument);
            continue;
        }
        if (missing) {
            read.fault =
                CommandLineFault{CommandLineFault::Kind::MissingValue, std::string(option), {}};
            return read;
        }
        if (option == kZoomOption) {
            if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] - '0' > kLargestZoom) {
                read.fault =
                    CommandLineFault{CommandLineFault::Kind::BadZoom, std::string(option), *value};
                return read;
            }
            read.zoom = (*value)[0] - '0';
        } else if (option == kFullScreenOption) {
            if (SameIgnoringCase(*value, "scaled")) {
                read.fullScreen = FullScreenKind::Scaled;
            } else if (SameIgnoringCase(*value, "switch")) {
                read.fullScreen = FullScreenKind::Switch;
            } else {
                read.fault = CommandLineFault{CommandLineFault::Kind::BadFullScreen,
                                              std::string(option), *value};
                return read;
            }
        } else {
            read.levels = *value;
        }
    }
    return read;
}

std::string CommandLineUsage(std::string_view program) {
    return FillIn(
        Translate("grb::CommandLine",
                  "Использование: %1 [--zoom 1–4] [--full-screen scaled|switch] "
                  "[--levels ПАПКА|ФАЙЛ] [--skip-intro] [--version] [--help] [параметры Qt]"),
        {program});
}

std::string CommandLineHelp(std::string_view program) {
    return CommandLineUsage(program) + "\n" +
           Translate("grb::CommandLine",
                     "  --zoom N                      размер окна: 1, 2, 3 или 4 раза больше "
                     "исходного") +
           "\n" +
           Translate("grb::CommandLine",
                     "  --full-screen scaled|switch   полный экран: scaled — масштабировать "
                     "картинку, switch — переключать экран в режим 640 × 480") +
           "\n" +
           Translate("grb::CommandLine",
                     "  --levels ПАПКА|ФАЙЛ           играть набор уровней из папки (Levels.ini и "
                     "файлы 1.grb, 2.grb, ...) или из его файла .zip, записанного редактором; "
                     "успехи в нём сохраняются отдельно") +
           "\n" +
           Translate("grb::CommandLine",
                     "  --skip-intro                  не показывать заставку, сразу открыть "
                     "окно игры") +
           "\n" +
           Translate("grb::CommandLine",
                     "  --version                     показать версию игры и выйти") +
           "\n" +
           Translate("grb::CommandLine",
                     "Эти параметры действуют только на этот запуск и не меняют сохранённых "
                     "настроек.") +
           "\n";
}

std::string ZoomTooLargeNotice(int asked, int largest, int screenWidth, int screenHeight) {
    return FillIn(Translate("grb::CommandLine",
                            "Окно в масштабе %1× не помещается на экране %2 × %3: оно открыто в "
                            "масштабе %4×."),
                  {std::to_string(asked), std::to_string(screenWidth), std::to_string(screenHeight),
                   std::to_string(largest)});
}

PlayerOptions OptionsForThisRun(PlayerOptions fromFile, const CommandLine& commandLine) {
    if (commandLine.zoom) {
        fromFile.zoom = *commandLine.zoom;
    }
    if (commandLine.fullScreen) {
        fromFile.fullScreen = *commandLine.fullScreen;
    }
    return fromFile;
}

PlayerOptions OptionsToSave(const PlayerOptions& fromFile, const PlayerOptions& shown,
                            const PlayerOptions& chosen) {
    PlayerOptions saved = fromFile;
    if (chosen.fullScreen != shown.fullScreen) {
        saved.fullScreen = chosen.fullScreen;
    }
    if (chosen.zoom != shown.zoom) {
        saved.zoom = chosen.zoom;
    }
    if (chosen.keys != shown.keys) {
        saved.keys = chosen.keys;
    }
    saved.sounds = chosen.sounds;
    saved.music = chosen.music;
    return saved;
}

ArgumentsForQt::ArgumentsForQt(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {
    for (std::string& argument : arguments_) {
        pointers_.push_back(argument.data());
    }
    argc_ = static_cast<int>(arguments_.size());
    pointers_.push_back(nullptr);
}

std::string VersionLine() {
    return "Grubbleton " + std::to_string(kVersion.major) + "." + std::to_string(kVersion.minor) +
           "." + std::to_string(kVersion.revision);
}

}  // namespace grb
