#include "game/daily/DailyGame.h"

#include <map>

#include "engine/Engine.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/storage/DataFolder.h"
#include "game/board/GameController.h"
#include "game/progress/PlayerProgress.h"
#include "game/records/Figures.h"
#include "game/records/GameRecords.h"
#include "game/rows/Leveling.h"


const std::map<std::string, int>& DailyGame::StartValues() {
    static const std::map<std::string, int> v = {{"CurrentStage", 1}, {"CurrentXP", 0}, {"MagnetCount", 0}};
    return v;
}

DailyDate DailyGame::Today() { return DailyDate::OfUtc(eng::Clock::UtcNow()); }

std::string DailyGame::FileName(const DailyDate& d) { return std::string(kFolder) + "/" + d.ToString() + ".jsonl"; }

std::string DailyGame::ShareText(const DailyDate& d, int score, int stage) {
    return "Marrowfen daily " + d.ToString() + " \xC2\xB7 " + Figures::Grouped(score) + " \xC2\xB7 stage " + std::to_string(stage);
}

bool DailyGame::PlayedToday() const {
    auto* r = records.get();
    return r && r->store().daily.count(Today().ToString()) > 0;
}

void DailyGame::Start() {
    auto* b = board.get();
    if (!b) return;
    eng::Ref<DailyGame> self(this);
    starting_ = b->events.gameStarting.Subscribe([self] {
        // Every attempt of the day is dealt the day's rows.
        if (self && self->active_) eng::Random::Seed(self->date_.Seed());
    });
    ended_ = b->events.gameEnded.Subscribe([self](int, bool) {
        // Recorded in the next frame, once everyone has heard of the end (the records take it
        // as the day's).
        if (self && self->active_) self->ending_ = true;
    });
    persist_ = eng::Engine::persist().Subscribe([self] {
        // The app may not come back from the background: the counted attempt so far is kept.
        if (self && self->active_ && self->counted_) self->KeepRecording(false);
    });
}

bool DailyGame::Request() {
    if (requested_ || active_) return false;
    requested_ = true;
    // This frame's step was taken already, at whatever length the frame had: the game begins
    // in the next one, the first of exactly 1/60 s, and the recording takes that frame's input
    // from its start.
    beginFrame_ = eng::Time::frameCount() + 1;
    eng::Time::RequireFixedStep(true);
    recorder_.Start(beginFrame_);
    return true;
}

void DailyGame::Update() {
    if (requested_ && eng::Time::frameCount() >= beginFrame_) {
        requested_ = false;
        Begin();
    }
    if (active_) recorder_.Frame();
    if (ending_) {
        ending_ = false;
        Finish(true);
    }
}

void DailyGame::Apart(bool counted) {
    counted_ = counted;
    const std::string day = date_.ToString();
    auto* r = records.get();
    if (r) {
        if (counted) r->SetDaily(day, {0, 1, 0, false});  // spent from its first frame
        r->SetKind({day, counted});
    }
    Progress start = progress ? progress->get() : Progress{};
    start.score = 0;
    start.stage = StartValues().at("CurrentStage");
    start.xp = StartValues().at("CurrentXP");
    start.magnets = StartValues().at("MagnetCount");
    // The score to beat in practice is the day's own; a counted attempt has none.
    auto done = r ? r->store().daily.find(day) : std::map<std::string, RecordsStore::Daily>::const_iterator{};
    start.best = !counted && r && done != r->store().daily.end() ? done->second.score : 0;
    if (auto* p = progress.get()) p->PlayApart(start);
    if (auto* b = board.get()) b->rules = {.tutorial = false, .continueOffer = false};
}

void DailyGame::Begin() {
    date_ = Today();
    if (auto* l = rows.get()) {
        bombChance_ = l->rows_bomb_chance;
        stoneChance_ = l->rows_stone_chance;
        l->rows_bomb_chance = l->rows_stone_chance = 0;
    }
    Apart(!PlayedToday());
    active_ = true;
    DailyRecording header;
    header.date = date_;
    header.seed = date_.Seed();
    header.counted = counted_;
    header.start = StartValues();
    recorder_.Describe(header);
    eng::Log::Info("Daily game " + date_.ToString() + (counted_ ? ": the day's counted attempt" : ": practice"));
    begun();
}

void DailyGame::KeepRecording(bool finished) {
    auto* b = board.get();
    if (!b || !recorder_.recording()) return;
    const BoardRules::Model& m = b->model();
    DailyRecording rec = recorder_.Snapshot(m.score, m.topStage, m.moves, 0, finished);
    std::string text = rec.Serialize();
    if (counted_) eng::DataFolder::Write(FileName(date_), text);
    if (result_) result_->recording = text;
}

void DailyGame::Finish(bool finished) {
    if (!active_) return;
    auto* b = board.get();
    const BoardRules::Model* m = b ? &b->model() : nullptr;
    Result r;
    r.date = date_;
    r.score = m ? m->score : 0;
    r.stage = m ? m->topStage : 1;
    r.moves = m ? m->moves : 0;
    r.counted = counted_;
    r.finished = finished;
    r.file = counted_ ? FileName(date_) : "";
    result_ = r;
    if (recorder_.recording()) {
        KeepRecording(finished);
        recorder_.Stop();
    }
    // A counted attempt left unfinished stays spent, with what it scored so far.
    if (counted_ && !finished)
        if (auto* rec = records.get()) rec->SetDaily(date_.ToString(), {r.score, r.stage, r.moves, false});
    active_ = false;
    if (auto* rec = records.get()) rec->SetKind({});
    if (auto* p = progress.get()) p->Rejoin();
    if (b) b->rules = {};
    if (auto* l = rows.get()) {
        l->rows_bomb_chance = bombChance_;
        l->rows_stone_chance = stoneChance_;
    }
    eng::Time::RequireFixedStep(false);
    ended();
}

void DailyGame::Leave() {
    if (!active_ && !requested_) return;
    if (requested_) {  // asked for and left in the same frame
        requested_ = false;
        recorder_.Stop();
        eng::Time::RequireFixedStep(false);
        return;
    }
    Finish(false);
    if (auto* b = board.get()) b->ReSetGame(false);
}

void DailyGame::Restarted() {
    if (!active_) return;
    DailyDate day = date_;
    Finish(false);
    // The same day again, as practice: no recording, the player's pace.
    date_ = day;
    if (auto* l = rows.get()) l->rows_bomb_chance = l->rows_stone_chance = 0;
    Apart(false);
    active_ = true;
}

void DailyGame::OnDestroy() {
    if (active_ && counted_) KeepRecording(false);
    recorder_.Stop();
    if (active_ || requested_) eng::Time::RequireFixedStep(false);
}
