#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/daily/DailyDate.h"

// The input of one daily game, from the press of DAILY to the game's end, as JSON lines, so
// that anyone can replay it and see its score:
//   {"marrowfen":"0.1.0","daily":"2027-01-02","seed":123,"step":0.016666668,"screen":[450,800],
//    "dpi":96.0,"attempt":"counted","start":{"CurrentStage":1,"CurrentXP":0,"MagnetCount":0}}
//   {"frame":31,"type":"down","x":225.0,"y":400.0}        input as engine/input/InputJson.h
//   {"frame":90,"type":"screen","w":1920,"h":1080,"dpi":96.0}  the window changed size
//   {"frame":5400,"type":"end","score":2424,"stage":6,"moves":130,"continues":0,"finished":true}
// Frames count from the press of DAILY (frame 0). `start` holds what the game began from.
struct DailyRecording {
    std::string version;
    DailyDate date;
    uint64_t seed = 0;
    int width = 450, height = 800;
    float dpi = 160;
    bool counted = true;  // the day's one counted attempt, not practice
    std::map<std::string, int> start;
    struct Timed {
        uint64_t frame = 0;
        eng::Input::Event event{};
    };
    std::vector<Timed> events;
    struct Screen {
        uint64_t frame = 0;
        int width = 0, height = 0;
        float dpi = 0;
    };
    std::vector<Screen> screens;  // size changes, by frame
    // The end line: where it ended and what the game said of itself there.
    uint64_t endFrame = 0;
    int score = 0, stage = 1, moves = 0, continues = 0;
    bool finished = false;  // played to its end (the stack reached the top); false when left

    std::string Serialize() const;
    // False with a one-line reason: not a recording, another version, a line that is not what
    // it should be ("line 4: ..."), a cut file ("truncated ...").
    static bool Parse(const std::string& text, DailyRecording& out, std::string& error);
};
