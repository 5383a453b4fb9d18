// The hidden command console opened by Tab.
#include "CommandConsole.h"

#include <array>
#include <string>

#include "Messages.h"

namespace grb {

namespace {

struct ConsoleCommand {
    std::string_view word;
    void (*action)(Game&);
};

const std::array<ConsoleCommand, 6> kCommands{{
    {"grbrevealexitladder", [](Game& game) { game.SetFinalStairWay(); }},
    {"grbhaltallfoesnow", [](Game& game) { game.RemoveAllEnemies(); }},
    {"grbhaltlastfoenow", [](Game& game) { game.RemoveLastEnemy(); }},
    {"grbcalltenhunters", [](Game& game) { game.AddTenEnemies(); }},
    {"grbfloatingenabled", [](Game& game) { game.state().bolCheatGravitate = false; }},
    {"grbfloatingcancel", [](Game& game) { game.state().bolCheatGravitate = true; }},
}};

}  // namespace

void RunConsoleCommand(Game& game, std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const ConsoleCommand& command : kCommands) {
        if (lowered == command.word) {
            command.action(game);
            return;
        }
    }
}

std::vector<std::string_view> ConsoleCommandWords() {
    std::vector<std::string_view> words;
    for (const ConsoleCommand& command : kCommands) {
        words.push_back(command.word);
    }
    return words;
}

void RunConsole(Game& game) {
    game.FreezeGame();
    const std::string text = game.host().InputText(messages::ConsolePrompt());
    RunConsoleCommand(game, text);
    // The console resumes play whatever the state, also on a finished level (intended).
    game.ResumeGame();
}

}  // namespace grb
