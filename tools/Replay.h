#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "tools/GameDriver.h"

namespace tools {

// A recording read back (format: tools/InputRecorder.h).
struct Replay {
    uint64_t seed = 1;
    int width = 450, height = 800;
    std::optional<int64_t> clock;  // the UTC time it was recorded at; none: the fixed start
    std::map<std::string, eng::Prefs::Value> prefs;
    struct Timed {
        uint64_t frame;
        eng::Input::Event event;
    };
    std::vector<Timed> events;  // frames never decrease
    uint64_t endFrame = 0;
};

// Reads a whole recording; false with a one-line reason (unreadable line, truncated file,
// another version) in `error`.
bool ParseReplay(const std::string& text, Replay& out, std::string& error);
// Runs the recording headless at the fixed step and returns the final `print hash`.
bool Resimulate(const Replay& r, std::string& hash, std::string& error);
// A recording played into the real game, one fixed step at a time: the headless replay and
// the watched one both run it, so they reach the same hash.
class ReplayPace;
class ReplayPlayer {
public:
    explicit ReplayPlayer(const Replay& r);  // `r` is read as the steps go: it must outlive the player
    // Sets the recording's prefs and screen and asks for the first scene; false with the reason.
    bool Start(std::string& error);
    bool done() const;
    uint64_t frame() const;
    // One step with the recording's input for that frame.
    void Step();
    bool idle() const { return driver_.Idle(); }
    // A move is being played out on the board (from the drop to the rows settling).
    bool turning() const;
    // One drawn frame `realSeconds` after the previous: the steps `pace` asks for, fewer when
    // the recording ends or a stepped turn does. Returns the steps run.
    int Play(ReplayPace& pace, double realSeconds);

private:
    const Replay& r_;
    GameDriver driver_;
    size_t next_ = 0;
};

// How a watched replay is paced. The game keeps its fixed 1/60 s step whatever the speed: a
// drawn frame runs as many steps as the real time since the last one, times the speed, holds.
class ReplayPace {
public:
    static constexpr int kMinSpeed = 1, kMaxSpeed = 8;
    explicit ReplayPace(int speed = 1);
    int speed() const { return speed_; }
    bool paused() const { return paused_ && !stepping_; }
    bool stepping() const { return stepping_; }
    // Space: pauses, or plays on (a turn being stepped is dropped).
    void TogglePause();
    // Right: plays on until the next move has been played out and the board waits for the
    // player again, then pauses.
    void StepTurn();
    // The steps to run for a frame drawn `realSeconds` after the previous one.
    int Steps(double realSeconds);
    // After every step: whether the game waits for the player now, and whether a move is
    // being played out. A turn being stepped ends at the first wait after a move; the caller
    // then stops stepping this frame.
    void Stepped(bool idle, bool turning);

private:
    int speed_;
    bool paused_ = false, stepping_ = false, sawMove_ = false;
    double owed_ = 0;  // steps due but not yet run
};

// The watch options of `replay FILE --window --speed X`.
struct WatchOptions {
    bool window = false;
    int speed = 1;
};
// "1" to "8", or "2x": false with a one-line reason.
bool ParseSpeed(const std::string& text, int& speed, std::string& error);

// `marrowfen replay FILE`: prints the final hash. Exit 0; 2 for a file it cannot use; 1 when
// the game itself could not run.
int RunReplay(const std::string& path, std::ostream& out, std::ostream& err);
// Reads and checks a recording for RunReplay and the window; false after one line on `err`.
bool LoadReplay(const std::string& path, Replay& r, std::ostream& err);

}  // namespace tools
