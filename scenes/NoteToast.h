#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace eng {
class AlphaGroup;
class UIText;
}  // namespace eng

namespace scenes {

// A short note over everything (the network is not there, say): it shows for a moment and
// fades away by itself, on real time so a frozen game does not keep it up. Taps go through.
class NoteToast : public eng::Component {
public:
    static constexpr float kShownSeconds = 1.8f;
    eng::Ref<eng::AlphaGroup> group;
    eng::Ref<eng::UIText> label;

    // Builds the note, hidden, under `parent`: its own canvas at `sortingOrder`.
    static NoteToast* Create(eng::GameObject* parent, int sortingOrder);
    void Show(const std::string& text);
    bool shown() const;
    const char* TypeName() const override { return "NoteToast"; }
};

}  // namespace scenes
