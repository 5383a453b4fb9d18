// Plays the game without a display, in virtual time, through the same rules and flow as
// the window: the engine of grbsim and of the level tests.
#include "Simulator.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "KeyCapture.h"
#include "LevelCommands.h"
#include "MenuCommands.h"
#include "Settings.h"

namespace grb {

namespace {

std::string Bool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

Simulator::Simulator(const SimOptions& options)
    : Simulator(options, GameFolders::InOneFolder(options.media)) {}

Simulator::Simulator(const SimOptions& options, std::shared_ptr<GameFolders> folders)
    : host_(options.clock, options.seed), folders_(std::move(folders)) {
    game_ = std::make_unique<Game>(host_, *folders_);
    game_->module().intLevelCount = ReadLevelCount(*folders_).value_or(0);
    host_.onTimersChanged = [this] { host_.clock().TimersChanged(game_->timers()); };
}

void Simulator::Restore(const Snapshot& snapshot) {
    game_->Restore(snapshot.game);
    host_.LoadState(snapshot.host);
}

void Simulator::Wait(std::int64_t ms) {
    host_.clock().RunUntil(*game_, now() + ms, &ticksRun_);
}

void Simulator::Key(int keyCode) {
    KeyDown(*game_, keyCode);
}

void Simulator::Console(const std::string& text) {
    host_.SetConsoleText(text);
    KeyDown(*game_, kKeyTab);
}

bool Simulator::Menu(MenuItem item) {
    return ChooseMenuItem(*game_, item);
}

bool Simulator::Pause(std::int64_t ms) {
    if (!host_.IsMenuEnabled(MenuItem::Pause)) {
        return false;
    }
    host_.HoldNextMessage(ms);
    return Menu(MenuItem::Pause);
}

void Simulator::Level(int level) {
    game_->module().intLevel = static_cast<std::int16_t>(level);
    ReRun(*game_);
}

std::string Simulator::StateJson() const {
    const GameState& s = game_->state();
    std::ostringstream out;
    out << "{" << PlayStateJson(s);
    const ModuleValues& m = game_->module();
    out << ",\"level\":" << m.intLevel << ",\"levelCount\":" << m.intLevelCount
        << ",\"gravity\":" << Bool(s.bolCheatGravitate)
        << ",\"running\":" << Bool(game_->IsRunning()) << ",\"menu\":{";
    const MenuItem shown[] = {MenuItem::ReRun, MenuItem::mnuJumpToNextLevel,
                              MenuItem::mnuSaveLoadedLevel, MenuItem::Pause};
    for (const MenuItem item : shown) {
        out << (item == shown[0] ? "" : ",") << JsonString(MenuItemName(item)) << ":"
            << Bool(host_.IsMenuEnabled(item));
    }
    out << "}}";
    return out.str();
}

namespace {

std::int64_t ParseNumber(const std::string& text, std::int64_t low, std::int64_t high,
                         const std::string& what) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || ptr != end || value < low || value > high) {
        throw std::invalid_argument(what + " must be a whole number from " + std::to_string(low) +
                                    " to " + std::to_string(high) + ", not \"" + text + "\"");
    }
    return value;
}

int KeyCode(const std::string& name) {
    static const std::pair<const char*, int> kNames[] = {{"left", kKeyLeft},   {"right", kKeyRight},
                                                         {"up", kKeyUp},       {"down", kKeyDown},
                                                         {"space", kKeySpace}, {"tab", kKeyTab}};
    for (const auto& [keyName, code] : kNames) {
        if (name == keyName) {
            return code;
        }
    }
    return static_cast<int>(ParseNumber(name, 1, 255, "a key code"));
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return "";
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

void ForEachScriptCommand(const std::string& script,
                          const std::function<void(const ScriptCommand&)>& visit) {
    std::istringstream lines(script);
    std::string raw;
    for (int number = 1; std::getline(lines, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        ScriptCommand command;
        command.line = number;
        const std::string lead = Trim(raw);
        // The console's text runs to the end of the line, blanks and '#' included.
        if (lead == "console" || lead.rfind("console ", 0) == 0) {
            command.verb = "console";
            command.text = lead.size() > 8 ? raw.substr(raw.find("console") + 8) : "";
            visit(command);
            continue;
        }
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) {
            continue;
        }
        std::istringstream words(line);
        std::string argument;
        std::string extra;
        words >> command.verb >> argument >> extra;
        try {
            if (!extra.empty()) {
                throw std::invalid_argument("too many arguments");
            }
            const std::string& verb = command.verb;
            if (verb == "run" || verb == "rerun" || verb == "next" || verb == "save" ||
                verb == "load" || verb == "about" || verb == "state") {
                if (!argument.empty()) {
                    throw std::invalid_argument("\"" + verb + "\" takes no argument");
                }
            } else if (verb == "pause" || verb == "wait") {
                command.number = ParseNumber(argument, 0, 1'000'000'000'000, "the time in ms");
            } else if (verb == "key") {
                command.number = KeyCode(argument);
            } else if (verb == "level") {
                command.number = ParseNumber(argument, 1, INT16_MAX, "the level number");
            } else {
                throw std::invalid_argument("unknown command \"" + verb + "\"");
            }
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument("line " + std::to_string(number) + ": " + error.what());
        }
        visit(command);
    }
}

std::vector<ScriptCommand> ParseScript(const std::string& script) {
    std::vector<ScriptCommand> commands;
    ForEachScriptCommand(script,
                         [&](const ScriptCommand& command) { commands.push_back(command); });
    return commands;
}

void CheckScript(const std::string& script) {
    ForEachScriptCommand(script, [](const ScriptCommand&) {});
}

namespace {

void RunCommand(Simulator& sim, const ScriptCommand& command,
                const std::function<void(const std::string&)>& out) {
    const std::string& verb = command.verb;
    if (verb == "run") {
        sim.Menu(MenuItem::Run);
    } else if (verb == "rerun") {
        sim.Menu(MenuItem::ReRun);
    } else if (verb == "next") {
        sim.Menu(MenuItem::mnuJumpToNextLevel);
    } else if (verb == "save") {
        sim.Menu(MenuItem::mnuSaveLoadedLevel);
    } else if (verb == "load") {
        sim.Menu(MenuItem::mnuLoadSavedLevel);
    } else if (verb == "about") {
        sim.Menu(MenuItem::mnuAbout);
    } else if (verb == "pause") {
        sim.Pause(command.number);
    } else if (verb == "key") {
        sim.Key(static_cast<int>(command.number));
    } else if (verb == "console") {
        sim.Console(command.text);
    } else if (verb == "wait") {
        sim.Wait(command.number);
    } else if (verb == "level") {
        sim.Level(static_cast<int>(command.number));
    } else if (verb == "state") {
        out("{\"t\":" + std::to_string(sim.now()) + ",\"state\":" + sim.StateJson() + "}");
    }
}

}  // namespace

void RunScript(Simulator& sim, const std::vector<ScriptCommand>& commands,
               const std::function<void(const std::string&)>& out) {
    sim.host().onEvent = out;
    for (const ScriptCommand& command : commands) {
        RunCommand(sim, command, out);
    }
    RunCommand(sim, ScriptCommand{0, "state", "", 0}, out);
}

void RunScriptText(Simulator& sim, const std::string& script,
                   const std::function<void(const std::string&)>& out) {
    sim.host().onEvent = out;
    ForEachScriptCommand(script,
                         [&](const ScriptCommand& command) { RunCommand(sim, command, out); });
    RunCommand(sim, ScriptCommand{0, "state", "", 0}, out);
}

}  // namespace grb
