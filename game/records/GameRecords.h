#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/records/RecordsStore.h"

class GameController;

// The owner of the high-score table and the statistics of the game scene: every finished game
// that counts goes in as it ends and is stored at once. A game counts unless it was the
// tutorial or a practice attempt of the daily game; one left through HOME or RESTART never
// finished. Play time is counted while a game owns the screen and the app is in front.
class GameRecords : public eng::Component {
public:
    eng::Ref<GameController> board;
    // Whether a game owns the screen now (the cover is open); the scene wires the screens in.
    std::function<bool()> inGame;

    // What the game under way is, for its entry (the daily game says so as it begins).
    struct Kind {
        std::string daily;     // the day of a daily game, "YYYY-MM-DD"; empty for a normal game
        bool counted = true;   // false: practice, kept out of the table and the statistics
    };
    void SetKind(const Kind& k) { kind_ = k; }

    const RecordsStore& store() const { return store_; }
    // The day's counted attempt as it stands: begun (not finished yet) or ended.
    void SetDaily(const std::string& day, const RecordsStore::Daily& result);
    // The entry of the game that ended last, and its rank in the table (-1: not among the ten).
    struct Last {
        HighScoreTable::Entry entry;
        int rank = -1;
        bool counted = true;
    };
    const std::optional<Last>& last() const { return last_; }
    // After every change, once it is stored.
    eng::Event<> changed;

    void Awake() override;
    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "GameRecords"; }

private:
    void Ended(int score);
    RecordsStore store_;
    Kind kind_;
    std::optional<Last> last_;
    eng::Subscription ended_, starting_;
    double seconds_ = 0;  // play time of the game under way
};
