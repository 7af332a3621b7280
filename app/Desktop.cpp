#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/Frame.h"
#include "app/Run.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/WindowPlacement.h"
#include "platform/sdl/SdlWindow.h"
#include "tools/AppSetup.h"
#include "tools/CommandLine.h"
#include "tools/GameDriver.h"
#include "tools/InputRecorder.h"
#include "tools/Replay.h"
#include "tools/Stop.h"

namespace app {
namespace {
// A hitch (dragging the window, a debugger stop) must not become one giant simulation step.
constexpr float kMaxFrameTime = 0.1f;
constexpr int kMaxFps = 60;

// The sound device for the window's life. The process ends soon after the window closes, so
// the device is then silenced and left to the system: the exit does not wait for it.
struct AudioBinding {
    AudioBinding(platform::SdlAudio& a, bool mute) : audio(a) { eng::Audio::SetDevice(!mute && a.Open() ? &a : nullptr); }
    ~AudioBinding() {
        eng::Audio::SetDevice(nullptr);
        audio.LeaveForExit();
    }
    AudioBinding(const AudioBinding&) = delete;
    AudioBinding& operator=(const AudioBinding&) = delete;
    platform::SdlAudio& audio;
};
}  // namespace

std::string DisplayProblem() { return platform::SdlWindow::DisplayProblem(); }

int RunDesktop(const RunOptions& o) {
    platform::SdlPlatform services;
    platform::SdlWindow window;
    std::string error;
    // A recording keeps the screen it was asked for; the player's own window comes back as it was.
    const bool remember = o.record.empty() && o.screenshot.empty();
    std::optional<platform::WindowPlacement> left = remember && !o.sizeGiven ? platform::LoadWindowPlacement() : std::nullopt;
    if (!window.Open("Marrowfen", o.width, o.height, &error, left ? &*left : nullptr)) {
        if (!o.screenshot.empty()) {
            eng::Log::Info(error + "; drawing the screenshot off screen");
            return RunHeadless(o);
        }
        eng::Log::Error(error + " (--headless runs without a window)");
        return 1;
    }
    platform::SdlFont font;
    if (!font.Open(platform::SdlFont::kRegularPath, platform::SdlFont::kBoldPath, &error)) {
        eng::Log::Error(error);
        return 1;
    }
    platform::SdlRenderer renderer(window.renderer(), &font);
    platform::SdlAudio audio;
    AudioBinding binding(audio, o.mute);
    platform::SdlInput input(&window);
    if (!input.OpenGamepads(&error)) eng::Log::Warning(error);
    tools::ShutDownAtExit finish;
    input.onRedrawNeeded = [&renderer] { renderer.Invalidate(); };
    input.onToggleFullscreen = [&window, remember] {
        if (window.ToggleFullscreen() && remember) platform::StoreWindowPlacement(window.Placement());
    };
    eng::Log::Info("Renderer: " + window.rendererName() + (window.vsync() ? " with vsync" : ", frames capped at 60 a second"));
    if (!o.record.empty()) window.SetResizable(false);
    if (!o.record.empty() && !tools::InputRecorder::Start(o.record, o.seed, &error)) {
        eng::Log::Error(error);
        return 1;
    }
    if (!LoadStartScene()) return 1;

    FrontEnd fe{[&input] { return input.Pump(); }, &renderer};
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    double last = now() - eng::Time::kFixedStep;
    double deadline = now();
    for (int frame = 0; !o.frames || frame < *o.frames; ++frame) {
        double t = now();
        // A recording replays at the fixed step, so it is played at that step too (and so is a
        // daily game, which anyone may replay).
        bool fixed = !o.record.empty() || eng::Time::fixedStepRequired();
        float dt = fixed ? eng::Time::kFixedStep : std::min(float(t - last), kMaxFrameTime);
        last = t;
        if (!Frame(fe, dt)) break;
        window.KeepFrameOnScreen();
        // Vsync usually paces us already; the sleep covers drivers without it and caps faster
        // displays, so an idle window costs little.
        int target = eng::Time::targetFrameRate();
        double period = 1.0 / double(target > 0 ? std::min(target, kMaxFps) : kMaxFps);
        deadline += period;
        double ahead = deadline - now();
        if (ahead > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        else if (ahead < -period)
            deadline = now();  // fell behind: start a fresh schedule instead of rushing to catch up
    }
    if (remember) platform::StoreWindowPlacement(window.Placement());
    if (!o.record.empty()) {
        if (!tools::InputRecorder::Stop(&error)) {
            eng::Log::Error(error);
            return 1;
        }
        eng::Log::Info("Recorded the input to " + o.record + "; final hash " + tools::GameDriver::Hash() +
                       " (marrowfen replay " + o.record + " prints the same)");
    }
    if (!o.screenshot.empty() && !SaveScreenshot(o.screenshot)) return 2;
    return 0;
}

int WatchReplay(const std::string& path, int speed, bool mute) {
    tools::Replay r;
    if (!tools::LoadReplay(path, r, std::cerr)) return 2;
    platform::SdlWindow window;
    std::string error;
    if (!window.Open("Marrowfen replay", r.width, r.height, &error)) {
        eng::Log::Error(error + " (marrowfen replay FILE without --window prints the hash headless)");
        return 1;
    }
    // The recording drives the game on the screen it was made on; a window manager that sizes
    // the window otherwise only crops or pads the picture.
    window.SetResizable(false);
    platform::SdlFont font;
    if (!font.Open(platform::SdlFont::kRegularPath, platform::SdlFont::kBoldPath, &error)) {
        eng::Log::Error(error);
        return 1;
    }
    // Set up after the window, so the game sees the recording's screen and not the window's.
    auto player = std::make_unique<tools::ReplayPlayer>(r);
    if (!player->Start(error)) {
        eng::Log::Error("replay: " + error);
        return 1;
    }
    platform::SdlRenderer renderer(window.renderer(), &font);
    platform::SdlAudio audio;
    AudioBinding binding(audio, mute);
    platform::SdlInput input(&window);
    tools::ReplayPace pace(speed);
    bool quit = false;
    input.onRedrawNeeded = [&renderer] { renderer.Invalidate(); };
    input.onWatchKey = [&](eng::Key k) {
        if (k == eng::Key::Escape) quit = true;
        else if (k == eng::Key::Space) pace.TogglePause();
        else if (k == eng::Key::Right) pace.StepTurn();
    };
    eng::Log::Info("Watching " + tools::QuoteInput(path) + " at " + std::to_string(pace.speed()) +
                   "x: Space pauses, Right steps one turn, Escape ends");

    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    double last = now(), deadline = last;
    std::string shown = "Playing";
    bool told = false;
    while (input.Pump() && !quit) {
        tools::CheckStop();  // Ctrl-C ends a paused replay too, and still removes its folder
        double t = now();
        player->Play(pace, t - last);
        last = t;
        const char* mode = pace.paused() ? "Paused" : pace.stepping() ? "Stepping a turn" : "Playing";
        if (mode != shown) {
            shown = mode;
            eng::Log::Info(std::string(mode) + " at frame " + std::to_string(player->frame()));
        }
        if (player->done() && !told) {
            told = true;
            eng::Log::Info("Replay finished at frame " + std::to_string(player->frame()) + "; final hash " +
                           tools::GameDriver::Hash() + " (Escape closes the window)");
        }
        eng::Engine::Render(renderer);
        deadline += 1.0 / kMaxFps;
        double ahead = deadline - now();
        if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
        else if (ahead < -1.0 / kMaxFps) deadline = now();
    }
    if (!player->done()) {
        // Only the end's hash is the recording's; a stopped replay says where it stopped.
        eng::Log::Info("Replay stopped at frame " + std::to_string(player->frame()) + " of " + std::to_string(r.endFrame) +
                       "; hash there " + tools::GameDriver::Hash() + " (the headless replay prints the final one)");
        return 0;
    }
    std::cout << tools::GameDriver::Hash() << "\n";
    return 0;
}

}  // namespace app
