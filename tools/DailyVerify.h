#pragma once
#include <iosfwd>
#include <string>

#include "game/daily/DailyRecording.h"

namespace tools {

// `marrowfen daily --verify FILE`: replays a daily game's recording headless, as the game
// played it, and says whether it is a valid daily game of its day.
struct DailyVerdict {
    enum class Kind {
        Valid,     // exit 0: its day's seed and start, no continue, played to its end, the score it claims
        NotValid,  // exit 1: replayed, but not a valid daily game (the line says why)
        Refused,   // exit 2: not one to replay (unreadable, another build, a forged header, cut)
    };
    Kind kind = Kind::Refused;
    std::string line;  // what is printed: the day, the score and the verdict, or why it was refused
    int score = 0, stage = 1, moves = 0;
    int exitCode() const { return kind == Kind::Valid ? 0 : kind == Kind::NotValid ? 1 : 2; }
};

// The verdict on a recording's text (`name` is how the refusal names it).
DailyVerdict VerifyDaily(const std::string& text, const std::string& name);
// Replays a parsed recording; false with a reason when the game would not run it.
bool ReplayDaily(const DailyRecording& r, DailyVerdict& out, std::string& error);
int RunDailyVerify(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace tools
