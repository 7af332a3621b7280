#include "tools/Commands.h"

#include <iostream>
#include <memory>

#include "tools/Bot.h"
#include "tools/ScenarioRunner.h"

namespace tools {

void AddCommands(CLI::App& app, std::function<int()>& chosen) {
    auto script = std::make_shared<std::string>();
    auto scriptDir = std::make_shared<std::string>();
    auto* s = app.add_subcommand("script", "Run a scenario script headless; exit 0 if every expect holds");
    s->add_option("FILE", *script, "the script")->required();
    s->add_option("--data-dir", *scriptDir, "data folder (default: a fresh temporary one)");
    s->callback([&chosen, script, scriptDir] {
        chosen = [script, scriptDir] {
            ScriptOptions o;
            o.dataDir = *scriptDir;
            return RunScript(*script, o, std::cout, std::cerr);
        };
    });

    auto bot = std::make_shared<BotOptions>();
    auto* b = app.add_subcommand("bot", "A greedy player; prints a JSON summary, writes scores.svg and games.csv");
    b->add_option("--games", bot->games, "games to play")->check(CLI::PositiveNumber);
    b->add_option("--seed", bot->seed, "random seed");
    b->add_option("--out", bot->outDir, "folder for scores.svg and games.csv");
    b->callback([&chosen, bot] { chosen = [bot] { return RunBot(*bot, std::cout, std::cerr); }; });
}

}  // namespace tools
