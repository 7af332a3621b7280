/*
 * Follows the board's events to time each game and record its result. Update adds up the seconds,
 * and the end of a game builds an entry, files it if it counts, stores everything and only then
 * raises the change event. The kind must be set before the game ends, as it is read there, and it
 * stays in force until set again.
 */
#include "game/records/GameRecords.h"

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "game/board/GameController.h"

void GameRecords::Awake() { store_.Load(); }

void GameRecords::Start() {
    if (!board) board = gameObject()->GetComponent<GameController>();
    auto* b = board.get();
    if (!b) return;
    eng::Ref<GameRecords> self(this);
    ended_ = b->events.gameEnded.Subscribe([self](int score, bool) {
        if (self) self->Ended(score);
    });
    starting_ = b->events.gameStarting.Subscribe([self] {
        if (self) self->seconds_ = 0;
    });
}

void GameRecords::Update() {
    auto* b = board.get();
    if (!b || eng::Engine::applicationPaused() || (inGame && !inGame())) return;
    if (b->CURRENT_STATE == GAME_EVENT_TYPE::PLAY || b->CURRENT_STATE == GAME_EVENT_TYPE::WATING) seconds_ += eng::Time::unscaledDeltaTime();
}

void GameRecords::SetDaily(const std::string& day, const RecordsStore::Daily& result) {
    store_.daily[day] = result;
    store_.Store();
    changed();
}

void GameRecords::Ended(int score) {
    auto* b = board.get();
    // A tutorial game leaves the last entry as it was and raises no event.
    if (!b || b->model().tutorial) return;
    const BoardRules::Model& m = b->model();
    Last last;
    last.entry = {score, m.topStage, eng::Clock::Format(eng::Clock::UtcNow()).substr(0, 10), m.moves, kind_.daily};
    last.counted = kind_.counted;
    if (kind_.counted) {
        last.rank = store_.table.Insert(last.entry);
        store_.statistics.Add({score, m.topCombo, m.rowsCleared, seconds_});
        if (!kind_.daily.empty()) store_.daily[kind_.daily] = {score, m.topStage, m.moves, true};
        store_.Store();
    }
    // A practice game also becomes the last one, with rank -1.
    last_ = last;
    seconds_ = 0;
    changed();
}
