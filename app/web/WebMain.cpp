// The browser's entry: the game in the page's main loop, or, with `?script=...`, a scenario
// script run headless whose output the page shows (the shell page fetches the script and calls
// marrowfen_run_script).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/Frame.h"
#include "app/Run.h"
#include "engine/Engine.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UI.h"
#include "game/services/SoundManager.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebRenderer.h"
#include "platform/web/WebStorage.h"
#include "platform/web/WebSound.h"
#include "tools/AppSetup.h"
#include "tools/GameDriver.h"
#include "tools/InputFile.h"
#include "tools/ScenarioRunner.h"

namespace {

// A hitch (a tab brought back, a debugger stop) must not become one giant simulation step.
constexpr float kMaxFrameTime = 0.1f;
constexpr const char* kDataDir = "/marrowfen";

// While the game waits for the player and the picture stays the same, the game is stepped 20
// times a second from a timer instead of at every animation frame: its clocks run on, nothing
// is drawn, and the page's frame machinery rests, which on its own costs more than a still
// frame. Any input, a frame that draws, or the game getting busy (a routine, a tween with a
// callback, an ad under way) brings the full pace back at once, so no move or turn waits on
// the timer.
constexpr int kStillFramesBeforeResting = 3;
constexpr int kRestingStepMs = 50;

EM_JS(int, web_page_hidden, (), { return document.hidden ? 1 : 0; });

EM_JS(int, web_has_script, (), { return new URLSearchParams(location.search).has("script") ? 1 : 0; });
EM_JS(void, web_first_frame, (), { if (Module.onFirstFrame) Module.onFirstFrame(); });

struct Game {
    platform::WebPlatform services;
    platform::WebRenderer renderer;
    platform::WebInput input;
    platform::WebSound sound;
    double last = 0;
    double owed = 0;  // real time not yet stepped, at the fixed step
    bool drawn = false;
    int stillFrames = 0;
    bool resting = false;
};
Game* game = nullptr;

void Rest() {
    game->resting = true;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestingStepMs);
}

// Back to every animation frame. From outside a frame (an input event) the step already
// waiting on the timer is dropped, so the input is seen at the next animation frame.
void Wake(bool inFrame) {
    if (!game || !game->resting) return;
    game->resting = false;
    game->stillFrames = 0;
    if (inFrame) {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    } else if (!web_page_hidden()) {  // a hidden page's loop stays paused
        emscripten_pause_main_loop();
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        emscripten_resume_main_loop();
    } else {
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    }
}

void Tick() {
    double now = emscripten_get_now() / 1000.0;
    float dt = std::clamp(float(now - game->last), 0.0f, kMaxFrameTime);
    game->last = now;
    platform::FitScreenToCanvas();
    game->input.PollGamepads();
    if (eng::Time::fixedStepRequired()) {
        // A daily game is replayed frame for frame: it steps exactly 1/60 s, as many steps as
        // the time that passed holds (a 120 Hz screen draws every other one), drawing the last.
        game->owed = std::min(game->owed + double(dt), 4.0 * eng::Time::kFixedStep);
        int steps = int(game->owed / eng::Time::kFixedStep + 1e-6);
        game->owed -= steps * double(eng::Time::kFixedStep);
        for (int i = 0; i < steps; ++i)
            app::Frame({nullptr, i + 1 == steps ? &game->renderer : nullptr}, eng::Time::kFixedStep);
    } else {
        game->owed = 0;
        app::Frame({nullptr, &game->renderer}, dt);
    }
    platform::WebStorage::Pump();
    if (!game->drawn) {
        game->drawn = true;
        web_first_frame();
    }
    if (game->renderer.drewLastFrame()) Wake(true);
    else if (game->resting) {
        if (!tools::GameDriver::Idle()) Wake(true);
    } else if (++game->stillFrames >= kStillFramesBeforeResting && tools::GameDriver::Idle()) {
        Rest();
    }
}

std::string lastOutput;
int lastExit = 0;

}  // namespace

// Runs a scenario script as `marrowfen script` does; returns what it printed, the failure line
// after it. marrowfen_script_exit gives the exit code.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marrowfen_run_script(const char* text) {
    std::ostringstream out, err;
    lastExit = tools::RunScriptText(text ? text : "", tools::ScriptOptions{}, out, err);
    lastOutput = out.str() + err.str();
    return lastOutput.c_str();
}

// The same for the bytes of the file `name` as the page fetched them (in the heap: a large
// script on the stack overflowed it), with the native runner's limit and refusal; `bytes` may
// be null when only the size is known, for one over the limit.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marrowfen_run_script_file(const char* name, const char* bytes, double size) {
    std::string path = name ? name : "";
    if (size > double(tools::kMaxInputBytes) || !bytes) {
        lastExit = 2;
        lastOutput = "line 0: " + tools::InputTooLarge(path) + "\n";
        return lastOutput.c_str();
    }
    std::ostringstream out, err;
    lastExit = tools::RunScriptText(std::string(bytes, size_t(size)), tools::ScriptOptions{}, out, err);
    lastOutput = out.str() + err.str();
    return lastOutput.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double marrowfen_script_limit() { return double(tools::kMaxInputBytes); }

extern "C" EMSCRIPTEN_KEEPALIVE int marrowfen_script_exit() { return lastExit; }

// For the page's tests: what a script's `print board`, `print state` or `print hash` would show
// of the game being played (the state's sounds are those since the last state read; the page
// keeps none until the first read, so a player's page holds no list of them).
extern "C" EMSCRIPTEN_KEEPALIVE const char* marrowfen_print(const char* what) {
    static std::string text;
    static bool reading = false;
    if (!reading) {
        reading = true;
        SoundManager::RecordPlays();
    }
    text = tools::PrintedText(what ? what : "", SoundManager::Played());
    if (what && std::string_view(what) == "state") SoundManager::RecordPlays();
    return text.c_str();
}

// For the page's benchmark: what the renderer did, as one JSON object (frames, skipped,
// whole, partial, layer_builds, items_drawn, pixels_drawn) and whether the loop rests.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marrowfen_render_counts() {
    static char text[320];
    if (!game) return "null";
    const platform::CanvasFrames::Counts& c = game->renderer.counts();
    std::snprintf(text, sizeof text,
                  "{\"frames\": %llu, \"skipped\": %llu, \"whole\": %llu, \"partial\": %llu, \"layer_builds\": %llu, "
                  "\"items_drawn\": %llu, \"pixels_drawn\": %lld, \"resting\": %s}",
                  (unsigned long long)c.frames, (unsigned long long)c.skipped, (unsigned long long)c.whole,
                  (unsigned long long)c.partial, (unsigned long long)c.layerBuilds, (unsigned long long)c.itemsDrawn,
                  c.pixelsDrawn, game->resting ? "true" : "false");
    return text;
}

// For the page's tests: draws the frame on screen once more, whole and from nothing, without
// moving the game on; what frames drawn a changed area at a time left must look the same.
extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_redraw_whole() {
    if (!game) return;
    game->renderer.Invalidate();
    eng::Engine::Render(game->renderer);
}

// 1 while the game waits for the player (as a script's `idle` waits for), else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int marrowfen_idle() { return tools::GameDriver::Idle() ? 1 : 0; }

// "[x, y, width, height]": where board cell (x column, y row) is on the game's screen, which is
// width x height pixels; the page scales that to the canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marrowfen_cell_to_screen(float x, float y) {
    static char text[96];
    eng::Vec2 p = tools::GameDriver::CellToScreen(x, y);
    std::snprintf(text, sizeof text, "[%.2f, %.2f, %d, %d]", double(p.x), double(p.y), eng::Screen::width(),
                  eng::Screen::height());
    return text;
}

// "[x, y, width, height]": the centre of the visible button bound to operation `op` on the
// game's screen (width x height pixels), or "null" when none shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* marrowfen_button_at(const char* op) {
    static char text[96];
    for (auto* b : eng::UISystem::VisibleButtons()) {
        if (!op || b->operation != op) continue;
        eng::UISystem::ScreenRect r;
        eng::UISystem::Layout(b->gameObject(), r);
        std::snprintf(text, sizeof text, "[%.2f, %.2f, %d, %d]", double(r.rect.x + r.rect.w / 2), double(r.rect.y + r.rect.h / 2),
                      eng::Screen::width(), eng::Screen::height());
        return text;
    }
    return "null";
}

namespace {

// Once the stored data folder is back: the game as on the desktop, in the page's loop.
void Start() {
    tools::AppOptions& common = tools::CommonOptions();
    common.dataDir = kDataDir;
    common.seed = uint64_t(emscripten_get_now() * 1000.0) ^ uint64_t(emscripten_random() * 4294967296.0);
    tools::ApplySettings(common);
    if (!tools::SetUp(common)) return;
    eng::Log::Info("Seed " + std::to_string(*common.seed));
    game = new Game;  // lives as long as the page
    game->input.onInput = [] { Wake(false); };
    eng::Audio::SetDevice(&game->sound.device());
    platform::FitScreenToCanvas();
    if (!app::LoadStartScene()) return;
    game->last = emscripten_get_now() / 1000.0 - eng::Time::kFixedStep;
    emscripten_set_main_loop(Tick, 0, 0);
}

}  // namespace

// The page is being hidden or left: the app goes to the background, so what the game holds in
// memory is written (going persists), then copied out.
extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_page_hidden() {
    if (!game) return;
    if (eng::Engine::applicationPaused()) eng::Engine::Persist();  // left after being hidden
    else eng::Engine::SetApplicationPaused(true);
    platform::WebStorage::SaveNow();
}

// The page is shown again: the app is back from the background.
extern "C" EMSCRIPTEN_KEEPALIVE void marrowfen_page_shown() {
    if (game) eng::Engine::SetApplicationPaused(false);
}

int main() {
    eng::Platform::SetWorkerThreads(false);  // the page is built without threads
    if (web_has_script()) return 0;  // the page runs the script once it has fetched it
    platform::WebStorage::Mount(kDataDir, &Start);
    return 0;
}
