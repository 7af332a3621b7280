#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Frame.h"
#include "app/Run.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "tools/AppSetup.h"
#include "tools/GameDriver.h"
#include "tools/InputRecorder.h"

namespace app {
namespace {
// A hitch (dragging the window, a debugger stop) must not become one giant simulation step.
constexpr float kMaxFrameTime = 0.1f;
constexpr int kMaxFps = 60;

struct AudioBinding {
    explicit AudioBinding(eng::AudioDevice* d) { eng::Audio::SetDevice(d); }
    ~AudioBinding() { eng::Audio::SetDevice(nullptr); }
};
}  // namespace

int RunDesktop(const RunOptions& o) {
    platform::SdlPlatform services;
    platform::SdlWindow window;
    std::string error;
    if (!window.Open("Marrowfen", o.width, o.height, &error)) {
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
    AudioBinding binding(!o.mute && audio.Open() ? &audio : nullptr);
    platform::SdlInput input(&window);
    tools::ShutDownAtExit finish;
    input.onRedrawNeeded = [&renderer] { renderer.Invalidate(); };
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
        // A recording replays at the fixed step, so it is played at that step too.
        float dt = o.record.empty() ? std::min(float(t - last), kMaxFrameTime) : eng::Time::kFixedStep;
        last = t;
        if (!Frame(fe, dt)) break;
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
    if (!o.record.empty()) {
        if (!tools::InputRecorder::Stop(&error)) {
            eng::Log::Error(error);
            return 1;
        }
        eng::Log::Info("Recorded the input to " + o.record + "; final hash " + tools::GameDriver::Hash() +
                       " (marrowfen replay " + o.record + " prints the same)");
    }
    if (!o.screenshot.empty() && !SaveScreenshot(o.screenshot)) return 1;
    return 0;
}

}  // namespace app
