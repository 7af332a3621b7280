#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
    bool headless = false;
    std::optional<int> frames;  // stop after this many frames
    std::string screenshot;     // PNG written after the last frame
    bool mute = false;
    std::string record;  // record the input into this file; the game then steps at exactly 1/60 s
    uint64_t seed = 0;
    int width = 450, height = 800;  // the window's first size, or the headless screen
    // The window opens as it was left (window.json) unless its size was asked for or it is
    // recording; it is remembered when the game ends.
    bool sizeGiven = false;
};

// Registers the scenes and loads the first of "Start", "Play", "Demo" that exists.
bool LoadStartScene();

// Why the windowed game cannot show its window, or "" when it can.
std::string DisplayProblem();
// The windowed game; falls back to an off-screen run when only a screenshot is wanted and no
// display is there. Returns the exit code.
int RunDesktop(const RunOptions& options);
// No window, fixed 1/60 s steps. Returns the exit code.
int RunHeadless(const RunOptions& options);

// `replay FILE --window`: plays a recording in a window at `speed` times its pace, the
// window's keys only pacing it. Prints the final hash as the headless replay does. Returns the
// exit code (2 for a file it cannot use).
int WatchReplay(const std::string& path, int speed, bool mute);

// Draws the current frame off screen and saves it; false after logging why (the run then
// exits 2).
bool SaveScreenshot(const std::string& path);

}  // namespace app
