#include "game/progress/PlayerProgress.h"

void PlayerProgress::Awake() { value_ = LoadProgress(); }

void PlayerProgress::Change(const std::function<void(Progress&)>& edit) {
    Progress before = value_;
    edit(value_);
    // A write of the same value still reaches the store: one read into its range (a stage past
    // the top, say) is stored as the game holds it.
    StoreProgress(value_);
    if (value_ != before) changed(value_);
}

void PlayerProgress::Reload() {
    value_ = ReadProgress();
    changed(value_);
}
