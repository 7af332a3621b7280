#include <iostream>
#include <random>

#include "app/Run.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/storage/DataFolder.h"
#include "scenes/Scenes.h"
#include "tools/AppSetup.h"
#include "tools/Commands.h"
#include "tools/Stop.h"

int main(int argc, char** argv) {
    tools::CommandLine cl = tools::ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (cl.exitCode >= 0) return cl.exitCode;
    tools::AppOptions& common = tools::CommonOptions();
    common = cl.common;
    eng::Log::SetQuiet(common.quiet);
    if (common.clock) eng::Clock::SetStart(*common.clock);
    eng::Platform::SetSystemSettings(common.systemSettings);
    tools::ApplySettings(common);
    if (cl.command == "script" && !cl.screenshot.empty())
        cl.script.saveScreenshot = [path = cl.screenshot] { return app::SaveScreenshot(path); };
    if (cl.command == "replay" && cl.watch.window)
        return eng::DataFolder::ExitCode(
            tools::RunStoppable([&] { return app::WatchReplay(cl.file, cl.watch.speed, common.mute); }, std::cerr));
    // A run that ends with data it could not store says so and fails.
    if (!cl.command.empty() && cl.command != "record")
        return eng::DataFolder::ExitCode(tools::RunCommand(cl, std::cout, std::cerr));
    if (!cl.scene.empty()) scenes::gameScene = cl.scene;
    app::RunOptions run;
    run.headless = cl.headless;
    run.frames = cl.frames;
    run.screenshot = cl.screenshot;
    if (cl.windowSize) {
        run.width = cl.windowSize->width;
        run.height = cl.windowSize->height;
        run.sizeGiven = true;
    }
    if (cl.command == "record") run.record = cl.file;
    if (run.headless && !run.frames && run.screenshot.empty()) {
        eng::Log::Error("--headless needs --frames N or --screenshot FILE");
        return 2;
    }
    if (!run.screenshot.empty() && !run.frames) run.frames = 1;
    // Said before anything else happens (the data folder's lock, the services): a window no one
    // can see would hold them for ever.
    if (!run.headless && run.screenshot.empty()) {
        if (std::string why = app::DisplayProblem(); !why.empty()) {
            eng::Log::Error(why);
            return 1;
        }
    }
    // Each windowed game differs; the seed is logged so a session can be replayed.
    bool pickedSeed = !common.seed && !run.headless;
    if (pickedSeed) common.seed = std::random_device{}();
    if (!tools::SetUp(common)) return 1;
    if (pickedSeed) eng::Log::Info("Seed " + std::to_string(*common.seed));
    run.mute = common.mute;
    run.seed = common.seed.value_or(1);
    return eng::DataFolder::ExitCode(run.headless ? app::RunHeadless(run) : app::RunDesktop(run));
}
