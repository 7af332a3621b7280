#include "game/board/Tetromino.h"

void Tetromino::Update() {
    if (transform().position().y < -7) eng::GameObject::Destroy(gameObject());
}

namespace {
std::vector<Tetromino*>& LiveList() {
    static std::vector<Tetromino*> v;
    return v;
}
}  // namespace

void Tetromino::OnEnable() { LiveList().push_back(this); }
void Tetromino::OnDisable() { std::erase(LiveList(), this); }
const std::vector<Tetromino*>& Tetromino::Live() { return LiveList(); }

void Tetromino::AfterDestroy() { StartRoutine("AfterDestroy", AfterDestroyRoutine()); }

eng::Routine Tetromino::AfterDestroyRoutine() {
    co_await eng::Wait(0.5f);
    eng::GameObject::Destroy(gameObject());
}

void TextEffect::Update() {
    if (transform().position().y < -7) eng::GameObject::Destroy(gameObject());
}

eng::GameObject* BarOfCell(eng::GameObject* cell) {
    if (!cell || !cell->parent()) return nullptr;
    return cell->parent()->parent();
}
