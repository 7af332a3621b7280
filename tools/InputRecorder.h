#pragma once
#include <cstdint>
#include <string>

namespace tools {

// Writes every input event the engine applies as JSON lines, for `marrowfen replay`:
//   {"marrowfen":"0.1.0","seed":7,"step":0.016666668,"screen":[450,800],"prefs":{...}}
//   {"frame":12,"type":"down","x":225.0,"y":400.0}
//   {"frame":12,"type":"keydown","key":"Escape"}
//   {"frame":900,"type":"end"}
// `frame` is the frame that applied the event (eng::Time::frameCount()). A replay starts a
// fresh engine with the header's seed, screen and stored values, loads the first scene and
// steps at the fixed step, so a recorded run must do the same: call Start right after
// Engine::Reset, seeding and loading the prefs, before the first scene is requested, and step
// the simulation at exactly 1/60 s while recording (the desktop front end's `record FILE`).
class InputRecorder {
public:
    // Starts recording into `path` (replaced) and writes the header. False with a message when
    // the file cannot be created.
    static bool Start(const std::string& path, uint64_t seed, std::string* error = nullptr);
    // Writes the end line with the current frame and closes the file. Without it a recording
    // reads as truncated.
    static bool Stop(std::string* error = nullptr);
    static bool recording();
};

}  // namespace tools
