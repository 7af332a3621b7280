/*
 * Builds a hidden pill on its own canvas and drives its visibility purely through the group's
 * alpha. Show queues a fade in and a delayed fade out together, and shown reads the alpha back.
 */
#include "scenes/NoteToast.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "scenes/Ui.h"

namespace scenes {

namespace {
constexpr const char* kTweenId = "NoteToast";
}

NoteToast* NoteToast::Create(eng::GameObject* parent, int sortingOrder) {
    auto* root = eng::GameObject::Create("Note", parent);
    root->AddComponent<eng::Canvas>()->sortingOrder = sortingOrder;
    auto* pill = ui::Node("Pill", root, {0, 260}, {620, 110}, {0.5f, 0});
    ui::Image(pill, eng::Shapes::RoundedRect("note_pill", 310, 55, 27, eng::Color::Rgb(0x1B1F2A, 0.94f),
                                             eng::Color::Rgb(0xF2ECE0, 0.6f), 2));
    auto* group = pill->AddComponent<eng::AlphaGroup>();
    group->alpha = 0;
    group->interactable = group->blocksRaycasts = false;
    auto* note = root->AddComponent<NoteToast>();
    note->group = group;
    note->label = ui::Text(ui::Stretch("Text", pill), "", 44, eng::Color::Rgb(0xF2ECE0));
    return note;
}

void NoteToast::Show(const std::string& text) {
    auto* g = group.get();
    if (!g) return;
    if (auto* l = label.get()) l->text = text;
    // Both fades share this id, so a new note cancels the old one's pending fade out, which would
    // otherwise hide it early.
    eng::Tween::Kill(kTweenId);
    eng::TweenDef in{.duration = 0.15f, .unscaledTime = true, .id = kTweenId};
    eng::Tween::Fade(g, 1, in);
    // Starts 1.8 s after Show and takes 0.4 s, so a note is gone after about 2.2 s.
    eng::TweenDef out{.duration = 0.4f, .delay = kShownSeconds, .ease = eng::Ease::InQuad, .unscaledTime = true, .id = kTweenId};
    eng::Tween::Fade(g, 0, out);
}

bool NoteToast::shown() const {
    auto* g = group.get();
    return g && g->alpha > 0;
}

}  // namespace scenes
