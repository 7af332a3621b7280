/*
 * Lets bars and combo numbers clean up after themselves: each destroys its own object once it has
 * dropped below y -7. Bars also register while enabled, which is the list Live() hands out, and a
 * burnt bar is removed by a short timed routine instead.
 */
#include "game/board/Tetromino.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/scene/EnabledSet.h"

void Tetromino::Update() {
    if (transform().position().y < -7) eng::GameObject::Destroy(gameObject());
}

void Tetromino::OnEnable() { eng::EnabledSet<Tetromino>::Add(this); }
void Tetromino::OnDisable() { eng::EnabledSet<Tetromino>::Remove(this); }
const std::vector<Tetromino*>& Tetromino::Live() { return eng::EnabledSet<Tetromino>::All(); }

void Tetromino::AfterDestroy() { StartRoutine("AfterDestroy", AfterDestroyRoutine()); }

eng::Routine Tetromino::AfterDestroyRoutine() {
    co_await eng::Wait(0.5f);
    eng::GameObject::Destroy(gameObject());
}

void TextEffect::Drop(float hold, eng::Vec2 impulse, float spin) {
    hold_ = hold;
    impulse_ = impulse;
    spin_ = spin;
}

void TextEffect::Update() {
    // A negative hold means no countdown. Once the time runs below zero this block is skipped, so
    // one Drop() gives its impulses a single time.
    if (hold_ >= 0) {
        hold_ -= eng::Time::deltaTime();
        if (hold_ < 0) {
            auto* body = gameObject()->GetComponent<eng::Body>();
            if (!body) body = gameObject()->AddComponent<eng::Body>();
            body->kinematic = false;
            body->gravityScale = 6;
            body->AddImpulse(impulse_);
            body->AddAngularImpulse(spin_);
        }
    }
    if (transform().position().y < -7) eng::GameObject::Destroy(gameObject());
}

eng::GameObject* BarOfCell(eng::GameObject* cell) {
    if (!cell || !cell->parent()) return nullptr;
    return cell->parent()->parent();
}
