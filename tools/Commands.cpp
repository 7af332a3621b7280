#include "tools/Commands.h"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "tools/AppSetup.h"
#include "tools/Bot.h"
#include "tools/Monkey.h"
#include "tools/Perf.h"
#include "tools/Replay.h"
#include "tools/ScenarioRunner.h"

namespace tools {

void AddCommands(CLI::App& app, std::function<int()>& chosen) {
    auto script = std::make_shared<std::string>();
    auto record = std::make_shared<std::string>();
    auto* s = app.add_subcommand("script", "Run a scenario script headless; exit 0 if every expect holds "
                                           "(a fresh temporary data folder unless --data-dir is given)");
    s->add_option("FILE", *script, "the script")->required();
    s->add_option("--record", *record, "write the run's input to this file, for replay");
    s->callback([&chosen, script, record] {
        chosen = [script, record] {
            ScriptOptions o;
            o.dataDir = CommonOptions().dataDir;
            o.recordPath = *record;
            return RunScript(*script, o, std::cout, std::cerr);
        };
    });

    auto bot = std::make_shared<BotOptions>();
    auto* b = app.add_subcommand("bot", "A greedy player; prints a JSON summary, writes scores.svg and games.csv");
    b->add_option("--games", bot->games, "games to play")->check(CLI::PositiveNumber);
    b->add_option("--seed", bot->seed, "random seed");
    b->add_option("--out", bot->outDir, "folder for scores.svg and games.csv");
    b->callback([&chosen, bot] { chosen = [bot] { return RunBot(*bot, std::cout, std::cerr); }; });

    auto monkey = std::make_shared<MonkeyOptions>();
    auto* m = app.add_subcommand("monkey", "Random input with invariant checks after every frame");
    m->add_option("--frames", monkey->frames, "frames to run")->check(CLI::PositiveNumber);
    m->add_option("--seed", monkey->seed, "random seed");
    m->callback([&chosen, monkey] { chosen = [monkey] { return RunMonkey(*monkey, std::cout, std::cerr); }; });

    auto perf = std::make_shared<PerfOptions>();
    auto* p = app.add_subcommand("perf", "Headless performance report (one JSON line)");
    p->add_option("--frames", perf->frames, "frames of bot play to time")->check(CLI::PositiveNumber);
    p->add_option("--seed", perf->seed, "random seed");
    p->callback([&chosen, perf] { chosen = [perf] { return RunPerf(*perf, std::cout, std::cerr); }; });

    // Recording a played session needs the window; the desktop front end adds `record FILE`
    // with tools::InputRecorder.
    auto replay = std::make_shared<std::string>();
    auto* r = app.add_subcommand("replay", "Re-simulate a recording headless and print the final hash");
    r->add_option("FILE", *replay, "the recording")->required();
    r->callback([&chosen, replay] { chosen = [replay] { return RunReplay(*replay, std::cout, std::cerr); }; });
}

}  // namespace tools
