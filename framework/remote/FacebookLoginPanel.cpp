/*
 * Start builds the whole dialog once and leaves it hidden; from then on Update polls the service
 * and shows the dialog just while a login is waiting for an answer. A click only passes the reply
 * to the service: the dialog does not close itself but disappears when Update next finds that the
 * service has stopped asking.
 */
#include "framework/remote/FacebookLoginPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIBuild.h"

namespace Corvane::Facebook {
namespace {

using eng::UIBuild::Box;
using eng::UIBuild::Label;

}  // namespace

void FacebookLoginPanel::Start() {
    overlay_ = eng::GameObject::Create("FacebookLoginPanel", gameObject());
    overlay_->AddComponent<eng::Canvas>()->sortingOrder = 1000;
    eng::GameObject* dim = eng::GameObject::Create("Dim", overlay_);
    dim->AddComponent<eng::RectTransform>()->Stretch();
    dim->AddComponent<eng::UIImage>()->color = {0, 0, 0, 0.6f};  // takes every click behind it
    eng::GameObject* panel = Box("Panel", overlay_, {0.5f, 0.5f}, {860, 520});
    panel->AddComponent<eng::UIImage>()->color = {0.23f, 0.35f, 0.6f, 1};
    question_ = Label(Box("Question", panel, {0.5f, 0.7f}, {780, 200}), "", 60);
    // Builds one answer button, centred at the fraction x of the panel's width. The reply is
    // copied into the click handler, while the service is read at click time, so it may be
    // assigned after Start.
    auto answer = [this, panel](const char* name, const char* caption, float x, sdk::facebook::LoginStandIn::Reply reply) {
        eng::GameObject* o = Box(name, panel, {x, 0.22f}, {340, 130});
        o->AddComponent<eng::UIImage>()->color = {0.95f, 0.95f, 0.98f, 1};
        auto* b = o->AddComponent<eng::Button>();
        b->operation = name;
        b->AddListener([this, reply] {
            if (service) service->Answer(reply);
        });
        Label(Box("Caption", o, {0.5f, 0.5f}, {320, 120}), caption, 48)->color = {0.15f, 0.2f, 0.35f, 1};
    };
    answer("FacebookLoginYes", "LOG IN", 0.28f, sdk::facebook::LoginStandIn::Reply::Accept);
    answer("FacebookLoginNo", "CANCEL", 0.72f, sdk::facebook::LoginStandIn::Reply::Cancel);
    overlay_->SetActive(false);
}

void FacebookLoginPanel::Update() {
    if (!overlay_ || !service) return;
    bool asking = service->asking();
    // The text is set before the overlay is shown, so the dialog never opens with an empty
    // question or the previous user's name.
    if (asking) question_->text = "Log in as " + service->user() + "?";
    if (overlay_->activeSelf() != asking) overlay_->SetActive(asking);
}

}  // namespace Corvane::Facebook
