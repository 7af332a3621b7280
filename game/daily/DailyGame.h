#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/daily/DailyDate.h"
#include "game/daily/DailyRecorder.h"

class GameController;
class GameRecords;
class Leveling;
class PlayerProgress;

// The day's game: the same rows for every player on the same UTC day (the rows' seed comes
// from the date alone), from the same start (stage 1, no experience, no magnet, default rows),
// without a continue offer. The day's first attempt counts (the table, the statistics, the
// day's score) and is recorded as daily/YYYY-MM-DD.jsonl in the data folder, so anyone can
// replay it; later attempts that day are practice. It is played apart from the player's run:
// stage, experience and magnets come back as they were when it ends. Leaving it (HOME, back to
// the title, the tutorial) ends it unfinished; RESTART ends it and plays the day again, as
// practice.
class DailyGame : public eng::Component {
public:
    eng::Ref<GameController> board;
    eng::Ref<PlayerProgress> progress;
    eng::Ref<GameRecords> records;
    eng::Ref<Leveling> rows;

    static constexpr const char* kFolder = "daily";
    // What a daily game begins from, by the stored keys of those values.
    static const std::map<std::string, int>& StartValues();
    // The day it is now, by the UTC calendar.
    static DailyDate Today();
    // daily/YYYY-MM-DD.jsonl
    static std::string FileName(const DailyDate& d);
    // "Marrowfen daily 2027-01-02 · 2,424 · stage 6"
    static std::string ShareText(const DailyDate& d, int score, int stage);

    // DAILY: the day's game begins at the next frame, the first one stepped at exactly 1/60 s
    // (a replay steps so). False while one is asked for or under way.
    bool Request();
    bool requested() const { return requested_; }
    bool active() const { return active_; }
    bool counted() const { return counted_; }
    // The day's counted attempt was made already: DAILY plays practice.
    bool PlayedToday() const;
    const DailyDate& date() const { return date_; }
    // The game was left before its end: the attempt ends here, unfinished.
    void Leave();
    // RESTART during it: the attempt ends unfinished and the day's game begins again, as
    // practice, once the board has been cleared.
    void Restarted();

    struct Result {
        DailyDate date;
        int score = 0, stage = 1, moves = 0;
        bool counted = true, finished = false;
        std::string file;       // where the recording was kept, empty for practice
        std::string recording;  // its text
    };
    const std::optional<Result>& result() const { return result_; }

    eng::Event<> begun;  // the day's game begins now: the cover opens
    eng::Event<> ended;  // after the end was recorded: result() holds it

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "DailyGame"; }

private:
    void Begin();
    void Apart(bool counted);
    void Finish(bool finished);
    void KeepRecording(bool finished);
    bool requested_ = false, active_ = false, counted_ = false, ending_ = false;
    uint64_t beginFrame_ = 0;
    DailyDate date_;
    DailyRecorder recorder_;
    float bombChance_ = 0, stoneChance_ = 0;  // the row settings the player's games use
    std::optional<Result> result_;
    eng::Subscription starting_, ended_, persist_;
};
