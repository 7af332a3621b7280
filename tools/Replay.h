#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"

namespace tools {

// A recording read back (format: tools/InputRecorder.h).
struct Replay {
    uint64_t seed = 1;
    int width = 450, height = 800;
    std::map<std::string, eng::Prefs::Value> prefs;
    struct Timed {
        uint64_t frame;
        eng::Input::Event event;
    };
    std::vector<Timed> events;  // frames never decrease
    uint64_t endFrame = 0;
};

const char* EventTypeName(eng::Input::Event::Type t);
const char* KeyName(eng::Key k);

// Reads a whole recording; false with a one-line reason (unreadable line, truncated file,
// another version) in `error`.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
// Runs the recording headless at the fixed step and returns the final `print hash`.
bool Resimulate(const Replay& r, std::string& hash, std::string& error);
// `marrowfen replay FILE`: prints the final hash. Exit 0; 2 for a file it cannot use; 1 when
// the game itself could not run.
int RunReplay(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace tools
