#include "game/progress/PlayerProgress.h"

void PlayerProgress::Awake() { value_ = LoadProgress(); }

void PlayerProgress::Change(const std::function<void(Progress&)>& edit) {
    Progress before = value_;
    edit(value_);
    if (value_ == before) return;
    StoreProgress(before, value_);
    changed(value_);
}

void PlayerProgress::Reload() {
    value_ = ReadProgress();
    changed(value_);
}
