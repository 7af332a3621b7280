#include <string>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "framework/presentation/ActiveByPlatform.h"
#include "framework/presentation/AnimatedMaterial.h"
#include "framework/presentation/DestroyByTime.h"
#include "framework/presentation/GameCamera.h"
#include "framework/presentation/InvokeByTime.h"
#include "framework/presentation/Motion.h"
#include "framework/presentation/ObjectPool.h"
#include "framework/presentation/TriggerEvent.h"
#include "scenes/DemoParts.h"
#include "scenes/Ui.h"

// The behaviour components doing their work: turning, following, timed actions, a pool of
// recycled sparks through a trigger, stones removed far from the camera, an animated badge.
namespace scenes::demo {
namespace {
using namespace Corvane::Components;
using eng::Color;
using eng::GameObject;
using eng::Vec3;

eng::SpriteRenderer* Shape(GameObject* o, eng::SpritePtr sprite, float size, Color c, int order = 5) {
    auto* s = o->AddComponent<eng::SpriteRenderer>();
    s->sprite = std::move(sprite);
    s->size = {size, size};
    s->color = c;
    s->sortingOrder = order;
    return s;
}
const eng::SpritePtr& Square() {
    static const eng::SpritePtr s = eng::Shapes::RoundedRect("demo-square", 64, 64, 12, {1, 1, 1, 1});
    return s;
}
const eng::SpritePtr& Disc() {
    static const eng::SpritePtr s = eng::Shapes::Circle("demo-disc", 64, {1, 1, 1, 1});
    return s;
}

// Takes a spark from the object pool every `interval` seconds and throws it up; the spark's
// DestroyByTime hands it back to the pool. The sparks alternate their sideways speed, so the
// fountain is the same in every run.
class Fountain : public eng::Component {
public:
    eng::Ref<GameObject> spark;  // the template
    float interval = 0.35f;
    eng::Ref<eng::UIText> label;

    void Update() override {
        since_ += eng::Time::deltaTime();
        if (since_ >= interval && spark) {
            since_ = 0;
            GameObject* s = ObjectPool::Shared()->Take(spark.get(), transform().position(), gameObject());
            if (auto* b = s->GetComponent<eng::Body>()) b->velocity = {0.6f * float(n_ % 5 - 2), 7.0f};
            ++n_;
        }
        if (auto* l = label.get())
            l->text = "ObjectPool + DestroyByTime: " + std::to_string(n_) + " sparks thrown, " +
                      std::to_string(ObjectPool::Shared()->Waiting(spark.get())) + " waiting in the pool";
    }
    const char* TypeName() const override { return "Fountain"; }

private:
    float since_ = 0;
    int n_ = 0;
};

// Drops a stone every second; each one removes itself once it is far from the camera.
class StoneDrop : public eng::Component {
public:
    eng::Ref<eng::UIText> label;
    void Update() override {
        since_ += eng::Time::deltaTime();
        if (since_ >= 1.0f) {
            since_ = 0;
            auto* stone = GameObject::Create("Stone", gameObject());
            stone->SetActive(false);
            Shape(stone, Square(), 0.6f, Color::Rgb(0x9AA0B5));
            stone->AddComponent<eng::Body>()->gravityScale = 0.5f;
            auto* far = stone->AddComponent<DestroyByCameraDistance>();
            far->distance = 12;  // the camera stands 10 units in front: 6.6 units from its axis
            far->checkInterval = 0.5f;
            eng::Ref<StoneDrop> self(this);
            subs_.push_back(far->DestroyEvent.Subscribe([self](GameObject*) {
                if (self) ++self->removed_;
            }));
            stone->SetActive(true);
            ++dropped_;
        }
        if (auto* l = label.get())
            l->text = "DestroyByCameraDistance: " + std::to_string(dropped_ - removed_) + " falling, " +
                      std::to_string(removed_) + " removed";
    }
    const char* TypeName() const override { return "StoneDrop"; }

private:
    float since_ = 1.0f;
    int dropped_ = 0, removed_ = 0;
    std::vector<eng::Subscription> subs_;
};

// Slides between two x positions, eased, for the follower to chase.
class PingPong : public eng::Component {
public:
    float from = -3.5f, to = 3.5f;
    void Start() override { Go(true); }
    const char* TypeName() const override { return "PingPong"; }

private:
    void Go(bool forward) {
        eng::TweenDef d;
        d.duration = 1.6f;
        d.ease = eng::Ease::InOutQuad;
        d.onComplete = [this, forward] { Go(!forward); };
        eng::Tween::MoveLocalX(gameObject(), forward ? to : from, d);
    }
};

eng::UIText* Label(GameObject* ui, const std::string& name, const std::string& text, float worldY) {
    // The interface shows the world at 100 units a world unit, the page area's centre 0.5 units
    // below the world's (its tabs take more than its bottom bar).
    return Caption(ui, name, text, {0, (worldY + 0.5f) * 100}, {1000, 46}, 30, kMuted);
}

}  // namespace

void BuildMotionPage(const Page& page) {
    GameObject* world = page.world;
    // Sizes the camera for the screen's shape (the play area's, so always the same here).
    auto* cam = world->AddComponent<Corvane::Tarnwick::GameCamera>();
    cam->CameraBaseScale = cam->CameraTabletBaseScale = 9.6f * (0.5625f / 0.56f);

    // Turning, and turning after: a square at a steady speed; an arrow that follows another's
    // turn only once it is 30 degrees off.
    auto* turning = GameObject::Create("Rotator", world);
    turning->transform().setLocalPosition({-3, 4.6f, 0});
    Shape(turning, Square(), 1.2f, kAccent);
    turning->AddComponent<Rotator>()->zspeed = 90;
    auto* leader = GameObject::Create("Leader", world);
    leader->transform().setLocalPosition({0.6f, 4.6f, 0});
    Shape(leader, eng::Shapes::RoundedRect("demo-bar", 96, 24, 10, {1, 1, 1, 1}), 1.2f, Color::Rgb(0x4CC9F0, 0.5f));
    leader->AddComponent<Rotator>()->zspeed = -60;
    auto* trailer = GameObject::Create("FollowRotationToTarget", world);
    Shape(trailer, eng::Shapes::RoundedRect("demo-bar", 96, 24, 10, {1, 1, 1, 1}), 1.2f, Color::Rgb(0x4CC9F0), 6);
    auto* follow = trailer->AddComponent<FollowRotationToTarget>();
    follow->targetPosition = leader;
    follow->targetRotation = leader;
    Label(page.ui, "RotatorLabel", "Rotator \xC2\xB7 FollowRotationToTarget (30\xC2\xB0 behind)", 3.3f);

    // Shows itself after 1.5 s of game time.
    auto* star = GameObject::Create("LateStar", world);
    star->transform().setLocalPosition({3, 4.6f, 0});
    Shape(star, Disc(), 1.1f, Color::Rgb(0x80ED99));
    star->SetActive(false);
    auto* later = GameObject::Create("ActiveTargetByTime", world);
    later->SetActive(false);
    auto* showLater = later->AddComponent<ActiveTargetByTime>();
    showLater->TargetObject = star;
    showLater->activateOnTime = 1.5f;
    later->SetActive(true);

    // A target sliding to and fro, and a disc that follows part of the way each frame.
    auto* target = GameObject::Create("Target", world);
    target->transform().setLocalPosition({-3.5f, 1.8f, 0});
    Shape(target, eng::Shapes::Circle("demo-ring", 64, {1, 1, 1, 0}, {1, 1, 1, 1}, 6), 0.9f, kInk);
    target->AddComponent<PingPong>();
    auto* chaser = GameObject::Create("FollowTarget", world);
    chaser->transform().setLocalPosition({-3.5f, 1.8f, 0});
    Shape(chaser, Disc(), 0.6f, Color::Rgb(0xEF476F));
    auto* chase = chaser->AddComponent<FollowTarget>();
    chase->target = target;
    chase->lerpTime = 0.35f;
    Label(page.ui, "FollowLabel", "FollowTarget: the red disc chases the ring", 0.9f);

    // A fountain of pooled sparks through a trigger bar.
    auto* spark = GameObject::Create("Spark", world);
    spark->SetActive(false);
    Shape(spark, Disc(), 0.3f, kAccent);
    spark->AddComponent<eng::BoxCollider>()->size = {0.3f, 0.3f};
    spark->AddComponent<eng::Body>();
    auto* life = spark->AddComponent<DestroyByTime>();
    life->lifetime = 1.6f;
    life->isRecycle = true;
    auto* fountain = GameObject::Create("Fountain", world);
    fountain->transform().setLocalPosition({-2, -6.2f, 0});
    auto* f = fountain->AddComponent<Fountain>();
    f->spark = spark;
    f->label = Label(page.ui, "FountainLabel", "", -1.2f);

    auto* gate = GameObject::Create("TriggerBar", world);
    gate->transform().setLocalPosition({-2, -4.2f, 0});
    gate->SetActive(false);
    auto* gs = gate->AddComponent<eng::SpriteRenderer>();
    gs->sprite = eng::Shapes::Solid("demo-gate", {1, 1, 1, 1});
    gs->size = {3.4f, 0.25f};
    gs->color = Color::Rgb(0x4CC9F0, 0.6f);
    gate->AddComponent<eng::BoxCollider>()->size = {3.4f, 0.25f};
    auto* trigger = gate->AddComponent<TriggerEvent>();
    auto* entries = Label(page.ui, "TriggerLabel", "TriggerEvent: 0 entries", -1.7f);
    eng::Ref<eng::UIText> entriesRef(entries);
    auto count = std::make_shared<int>(0);
    trigger->EnterEvent.push_back([entriesRef, count] {
        if (auto* l = entriesRef.get()) l->text = "TriggerEvent: " + std::to_string(++*count) + " entries";
    });
    gate->SetActive(true);

    auto* stones = GameObject::Create("Stones", world);
    stones->transform().setLocalPosition({2.5f, -2.6f, 0});
    stones->AddComponent<StoneDrop>()->label = Label(page.ui, "StonesLabel", "", -2.2f);

    // After 2 s of real time, even with game time frozen.
    auto* note = Label(page.ui, "InvokeByTimeNote", "InvokeByTime: 2 s of real time have passed", 0.3f);
    note->color = Color::Rgb(0x80ED99);
    note->gameObject()->SetActive(false);
    auto* timer = GameObject::Create("InvokeByTime", page.ui);
    timer->SetActive(false);
    auto* invoke = timer->AddComponent<InvokeByTime>();
    invoke->TimeToInvoke = 2;
    eng::Ref<GameObject> noteRef(note->gameObject());
    invoke->EventsToInvoke.push_back([noteRef] {
        if (auto* n = noteRef.get()) n->SetActive(true);
    });
    timer->SetActive(true);

    // Only on a phone, or everywhere else.
    for (bool onAndroid : {true, false}) {
        auto* o = Label(page.ui, onAndroid ? "OnlyOnAndroid" : "NotOnAndroid",
                        onAndroid ? "ActiveByPlatform: shown on Android only" : "ActiveByPlatform: shown everywhere but Android",
                        -0.2f)
                      ->gameObject();
        o->SetActive(false);
        auto* by = o->AddComponent<ActiveByPlatform>();
        by->activateOnThisPlatforms = onAndroid;
        by->platforms = {eng::PlatformName::Android};
        o->SetActive(true);
    }

    // A badge whose tint turns round the colour circle.
    auto* badge = ui::Node("AnimatedBadge", page.ui, {0, 60}, {520, 80}, {0.5f, 0});
    auto* badgeImage = ui::Image(badge, eng::Shapes::RoundedRect("demo-badge-wide", 260, 40, 20, {1, 1, 1, 1}),
                                 Color::Rgb(0xEF476F));
    ui::Text(ui::Stretch("Text", badge), "AnimatedMaterial _Hue", 34, Color::Rgb(0x10142A));
    auto* hue = badge->AddComponent<AnimatedMaterial>();
    hue->targetImage = badgeImage;
    hue->MaterialProperty = "_Hue";
    hue->AnimationSpeed = 0.2f;
    Label(page.ui, "GradientNote", "The backdrop is a GradientQuad: four corner colours", -0.7f);
}

}  // namespace scenes::demo
