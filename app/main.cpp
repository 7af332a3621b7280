#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/core/Log.h"
#include "tools/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Marrowfen"};
    bool quiet = false;
    app.add_flag("--quiet", quiet, "warnings and errors only");
    std::function<int()> chosen;
    tools::AddCommands(app, chosen);
    CLI11_PARSE(app, argc, argv);
    eng::Log::SetQuiet(quiet);
    return chosen ? chosen() : 0;
}
