#include "game/progress/PlayerProgress.h"

namespace {
// The values that are a game's own, which a game played apart keeps to itself.
void TakeGameValues(Progress& to, const Progress& from) {
    to.best = from.best;
    to.score = from.score;
    to.stage = from.stage;
    to.xp = from.xp;
    to.magnets = from.magnets;
}
}  // namespace

void PlayerProgress::Awake() { value_ = LoadProgress(); }

void PlayerProgress::Change(const std::function<void(Progress&)>& edit) {
    Progress before = value_;
    edit(value_);
    if (apart_) {
        Progress run = value_;
        TakeGameValues(run, stored_);
        stored_ = run;
    }
    // A write of the same value still reaches the store: one read into its range (a stage past
    // the top, say) is stored as the game holds it.
    StoreProgress(apart_ ? stored_ : value_);
    if (value_ != before) changed(value_);
}

void PlayerProgress::Reload() {
    Progress read = ReadProgress();
    if (apart_) {
        stored_ = read;
        Progress game = value_;
        value_ = read;
        TakeGameValues(value_, game);
    } else {
        value_ = read;
    }
    changed(value_);
}

void PlayerProgress::PlayApart(const Progress& start) {
    if (!apart_) stored_ = value_;
    apart_ = true;
    Progress before = value_;
    TakeGameValues(value_, start);
    if (value_ != before) changed(value_);
}

void PlayerProgress::Rejoin() {
    if (!apart_) return;
    apart_ = false;
    Progress before = value_;
    TakeGameValues(value_, stored_);
    if (value_ != before) changed(value_);
}
