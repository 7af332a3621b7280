#pragma once
#include <cstdint>

#include "engine/core/Event.h"
#include "game/daily/DailyRecording.h"

// Records a daily game's input as the engine applies it, with the frame counted from the
// game's first frame, and the screen's size whenever it changes (a resized window, full
// screen): a replay needs both to see what the player saw.
class DailyRecorder {
public:
    // Observes from now on; `base` is the frame that counts as frame 0 (events applied before
    // it cannot be, the caller starts the recorder before that frame's input is read).
    void Start(uint64_t base);
    // At the first frame: what the game is and begins from.
    void Describe(const DailyRecording& header);
    // Once a frame, after the input: a new screen size goes in.
    void Frame();
    // The recording as it stands, ending now with the game's own figures.
    DailyRecording Snapshot(int score, int stage, int moves, int continues, bool finished) const;
    void Stop();
    bool recording() const { return on_; }

private:
    DailyRecording rec_;
    eng::Subscription observing_;
    uint64_t base_ = 0;
    bool on_ = false;
};
