#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Input.h"

class GameController;

namespace tools {

class GameDriver;

// What must hold every frame besides the board's own invariants, for a player who taps at any
// moment: the screen state, the board state and what is on screen agree (the flow's
// Disagreement), the buttons that can be clicked belong to one owner (the screen, one popup,
// one overlay), a popup that closes is gone within 2 s, every game that ends stores a best at least its score and one more finished
// game, and magnets and coins never go below 0 nor change without the event that pays or
// spends them (the day's game begins with none of the run's magnets, and gives them back at
// its end: its hand is its own, and the stored count stays the run's meanwhile).
class FlowInvariants {
public:
    // Empty while everything holds, else the first thing that does not.
    std::string Check(GameDriver& d);

private:
    void Attach(GameController* gc);
    uint64_t board_ = 0;
    std::vector<eng::Subscription> subscriptions_;
    int playCount_ = 0;
    std::vector<int> ended_;  // scores of the games that ended since the last check
    int magnets_ = 0;         // what the announced gains and uses leave
    int coins_ = 0;           // what the announced payments and spending leave
    bool coinsKnown_ = false;
    int closingFrames_[16] = {};
    bool daily_ = false;       // the day's game is played, apart from the player's run
    int storedMagnets_ = 0;    // the run's "MagnetCount" while it is
    bool handApart_ = false;   // the hand is the day's game's, or not yet the run's again  // how long each of the game's popups has been closing
};

// A board that takes a move now: the flow says playing (or the tutorial's move), the board
// waits for it and takes the pointer.
bool Playable(GameDriver& d);
// Where the game stands, in one line, for a failure's message.
std::string Situation(GameDriver& d);

// Input given a frame at a time through the input queue, as a player's hands give it: a key
// pressed then let go, a button clicked where it stands now.
class QueuedInput {
public:
    void Press(eng::Key k);
    void PressPad(eng::PadButton b);
    // False when no button that can be clicked does `operation`.
    bool Click(const std::string& operation);
    // Events for one frame of their own, after those already waiting.
    void Frame(std::vector<eng::Input::Event> events) { pending_.push_back(std::move(events)); }
    // Queues this frame's events; false when nothing was waiting.
    bool Feed();
    bool empty() const { return pending_.empty(); }

private:
    std::deque<std::vector<eng::Input::Event>> pending_;  // one entry a frame
};

// The player who wants to go on: closes what covers the screen (an ad once it may close, the
// login, the framework's popups, the game's popups), answers what the game asks (NO THANKS,
// the level-up's CLOSE), leaves for the title (BACK, YES), presses PLAY, and waits for a
// board that takes a move. It acts through the input queue, one step at a time.
class RecoveryProbe {
public:
    static constexpr int kLimitFrames = 30 * 60;  // 30 s of game time

    // Queues this frame's input; true once a board is playable after PLAY was pressed.
    bool Step(GameDriver& d);
    int frames() const { return frames_; }

private:
    QueuedInput hands_;
    int frames_ = 0;
    int wait_ = 0;
    bool played_ = false;  // PLAY was pressed on the title
};

}  // namespace tools
