#include "tools/Commands.h"

#include <iostream>
#include <memory>

#include "engine/core/Log.h"
#include "tools/AppSetup.h"
#include "tools/ScenarioRunner.h"

namespace tools {

void AddCommands(CLI::App& app, std::function<int()>& chosen) {
    auto script = std::make_shared<std::string>();
    auto* s = app.add_subcommand("script", "Run a scenario script headless; exit 0 if every expect holds "
                                           "(a fresh temporary data folder unless --data-dir is given)");
    s->add_option("FILE", *script, "the script")->required();
    s->callback([&chosen, script] {
        chosen = [script] {
            ScriptOptions o;
            o.dataDir = CommonOptions().dataDir;
            eng::Log::SetQuiet(CommonOptions().quiet);
            return RunScript(*script, o, std::cout, std::cerr);
        };
    });
}

}  // namespace tools
