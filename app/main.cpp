#include <random>

#include <CLI/CLI.hpp>

#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "tools/AppSetup.h"
#include "tools/Commands.h"

int main(int argc, char** argv) {
    CLI::App cli{"Marrowfen: slide the bars, fill the rows.", "marrowfen"};
    cli.set_version_flag("--version", std::string("marrowfen ") + MARROWFEN_VERSION);
    cli.fallthrough();  // common options may follow a sub-command's name
    tools::AppOptions& common = tools::CommonOptions();
    tools::AddCommonOptions(cli, common);
    app::RunOptions run;
    cli.add_flag("--headless", run.headless, "Run without a window, at fixed 1/60 s steps");
    cli.add_option("--frames", run.frames, "Stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", run.screenshot, "Write the last frame to this PNG file, then exit");
    std::function<int()> command;
    tools::AddCommands(cli, command);
    auto* record = cli.add_subcommand("record", "Play in a window and record every input, for marrowfen replay");
    record->add_option("FILE", run.record, "the recording to write")->required();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = cli.exit(e);
        return code == 0 ? 0 : 2;
    }
    eng::Log::SetQuiet(common.quiet);
    // A run that ends with data it could not store says so and fails.
    if (command) return eng::DataFolder::ExitCode(command());
    if (run.headless && !run.frames && run.screenshot.empty()) {
        eng::Log::Error("--headless needs --frames N or --screenshot FILE");
        return 2;
    }
    if (!run.screenshot.empty() && !run.frames) run.frames = 1;
    // Each windowed game differs; the seed is logged so a session can be replayed.
    bool pickedSeed = !common.seed && !run.headless;
    if (pickedSeed) common.seed = std::random_device{}();
    if (!tools::SetUp(common)) return 1;
    if (pickedSeed) eng::Log::Info("Seed " + std::to_string(*common.seed));
    run.mute = common.mute;
    run.seed = common.seed.value_or(1);
    return eng::DataFolder::ExitCode(run.headless ? app::RunHeadless(run) : app::RunDesktop(run));
}
