#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/ObjectId.h"
#include "engine/tween/Ease.h"

namespace eng {

class GameObject;
class SpriteRenderer;
class UIImage;
class UIText;
class AlphaGroup;

struct TweenDef {
    float duration = 0.3f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    Curve curve;                // overrides the ease when it has keys; the tween keeps a copy
    bool unscaledTime = false;  // keeps running while game time is frozen
    std::string id;             // empty: cannot be killed by id
    std::function<void()> onComplete;
};

struct TweenHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool Running() const;
};

// Tweens advance once per frame, before routines resume. A tween whose target is destroyed
// stops silently, without its completion callback. The start value is read when the delay ends.
namespace Tween {
TweenHandle Move(GameObject* target, Vec3 to, TweenDef def = {});
TweenHandle MoveLocal(GameObject* target, Vec3 to, TweenDef def = {});
TweenHandle MoveX(GameObject* target, float to, TweenDef def = {});
TweenHandle MoveY(GameObject* target, float to, TweenDef def = {});
TweenHandle MoveLocalX(GameObject* target, float to, TweenDef def = {});
TweenHandle MoveLocalY(GameObject* target, float to, TweenDef def = {});
TweenHandle Scale(GameObject* target, Vec3 to, TweenDef def = {});
TweenHandle Fade(SpriteRenderer* target, float alpha, TweenDef def = {});
TweenHandle Fade(UIImage* target, float alpha, TweenDef def = {});
TweenHandle Fade(UIText* target, float alpha, TweenDef def = {});
TweenHandle Fade(AlphaGroup* target, float alpha, TweenDef def = {});
// A plain value from -> to, bound to an owner object (stops when the owner is gone).
TweenHandle Value(ObjectId owner, float from, float to, std::function<void(float)> set, TweenDef def = {});

void Kill(TweenHandle h);
int Kill(const std::string& id);      // every tween with this id; returns how many
int KillTarget(ObjectId target);
bool IsRunning(const std::string& id);
int RunningCount();
int CountWithCallbacks();  // running tweens that will still call back
// Of those, the ones that can still get there by themselves: while game time stands still,
// only unscaled tweens can.
int CountWithCallbacksUnfrozen();

void Tick();  // engine use
void Clear();
}  // namespace Tween

}  // namespace eng
