/*
 * Adds objects whose two anchors coincide, so sizeDelta is their whole size, and puts bold texts
 * on them; pivot, colour and alignment keep the component defaults.
 */
#include "engine/ui/UIBuild.h"

namespace eng::UIBuild {

GameObject* Box(const char* name, GameObject* parent, Vec2 anchor, Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    return o;
}

UIText* Label(GameObject* o, const std::string& text, float size) {
    auto* t = o->AddComponent<UIText>();
    t->text = text;
    t->fontSize = size;
    t->bold = true;
    return t;
}

}  // namespace eng::UIBuild
