#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

class GameController;

namespace tools {

class GameDriver;

// The board's invariants: the model's grid, bars and pending rows, the view holding one object
// for each of its bars, the state value. Empty when they hold, else the first broken one.
// `settled`: nothing has moved for a while, so bar positions must also agree with the model.
std::string CheckBoard(const GameController& gc, bool settled);

// Checks after every frame: the board (positions once the game has been idle for half a
// second), the score never falling within a game, the coins never negative.
class InvariantChecker {
public:
    std::string Check(GameDriver& d);
    static constexpr int kSettleFrames = 30;
    bool settled() const { return idleFrames_ >= kSettleFrames; }

private:
    uint64_t board_ = 0;  // the board component the score belongs to
    int game_ = 0;        // and its game
    int lastScore_ = 0;
    int idleFrames_ = 0;
};

struct MonkeyOptions {
    int64_t frames = 10000;  // 1 to kMaxFrames
    uint64_t seed = 1;
    std::string dataDir;  // empty: a fresh temporary folder, removed afterwards
    // Bursts of random input, each followed by the recovery probe, with the flow's invariants
    // checked every frame too; every other seed shows the window's overlays (the placeholder
    // ad and the login panel wait for the player).
    bool liveness = false;
};

struct MonkeyResult {
    int64_t frames = 0;  // frames run
    std::string violation;  // empty: every check held
    std::string board;      // the board picture at the violation
    int presses = 0, drags = 0, clicks = 0, backs = 0, keys = 0, raw = 0, pads = 0, newGames = 0, maxScore = 0;
    int64_t settledFrames = 0;  // frames checked with positions too
    int probes = 0;             // bursts the recovery probe brought back to a playable board
    int longestProbe = 0;       // its longest way back, in frames
};
// Random input for `frames` frames from `seed`, checking after every one; stops at the first
// violation.
MonkeyResult RunMonkeyFrames(const MonkeyOptions& o);
// `marrowfen monkey`: exit 0 with a one-line JSON summary, 1 with seed, frame, invariant,
// board picture and the command that reproduces it on `err`.
int RunMonkey(const MonkeyOptions& o, std::ostream& out, std::ostream& err);

}  // namespace tools
