/*
 * Applies items of the active theme to scene objects. Enabling a component registers it with the
 * skins manager, and OnEnable, Start and the manager's notification all end in Apply, which finds
 * the item by ID, checks its kind and hands it to the subclass's SetTheme. The color and image
 * kinds write to components that their Awake looked up once, so Awake has to come before the first
 * Apply; the template kind replaces a spawned child object.
 */
#include "framework/economy/ThemeBehaviour.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Resources.h"
#include "engine/ui/UI.h"

namespace Corvane::Skins {

namespace {
const char* TypeNameOf(Type t) {
    switch (t) {
        case Type::Color: return "Color";
        case Type::Image: return "Image";
        case Type::Template: return "Template";
    }
    return "?";
}
}  // namespace

void ThemeBehaviour::OnEnable() {
    // Remembered so that OnDisable can compare it with the manager of that moment, which may be
    // another one or none.
    registeredWith_ = SkinsManager::Instance();
    if (registeredWith_) registeredWith_->Register(this);
    Apply();
}

void ThemeBehaviour::OnDisable() {
    // Only the manager it registered with, and only while that one is still alive.
    if (registeredWith_ && registeredWith_ == SkinsManager::Instance()) registeredWith_->Unregister(this);
    registeredWith_ = nullptr;
}

// Repeating OnDisable does no harm: a second pass finds registeredWith_ null and skips the
// unregistering.
void ThemeBehaviour::OnDestroy() { OnDisable(); }

void ThemeBehaviour::Apply() {
    SkinsManager* manager = SkinsManager::Instance();
    if (!manager) return;
    const ThemeItem* item = nullptr;
    const ItemId* itemId = nullptr;
    if (!manager->GetThemeItem(id, item, itemId)) {
        eng::Log::Error("ThemeBehaviour: no theme item " + id + " for " + gameObject()->name());
        return;
    }
    // An item has separate color, image and template fields and SetTheme reads just the one for
    // its kind, so a mismatch has to stop here, before an unrelated field is applied.
    if (itemId->type != ItemType()) {
        eng::Log::Error("ThemeBehaviour: theme item " + id + " is of type " + TypeNameOf(itemId->type) + ", expected " +
                        TypeNameOf(ItemType()));
        return;
    }
    SetTheme(*item);
}

void ThemeColorBehaviour::Awake() {
    graphic = gameObject()->GetComponent<eng::UIImage>();
    textComponent = gameObject()->GetComponent<eng::UIText>();
    sprite = gameObject()->GetComponent<eng::SpriteRenderer>();
    camera = gameObject()->GetComponent<eng::Camera>();
}

void ThemeColorBehaviour::SetTheme(const ThemeItem& item) {
    if (auto* g = graphic.get()) g->color = item.color;
    if (auto* t = textComponent.get()) t->color = item.color;
    if (auto* s = sprite.get()) s->color = item.color;
    if (auto* c = camera.get()) c->background = item.color;
}

void ThemeImageBehaviour::Awake() {
    image = gameObject()->GetComponent<eng::UIImage>();
    sprite = gameObject()->GetComponent<eng::SpriteRenderer>();
    if (!image && !sprite) eng::Log::Error("ThemeImageBehaviour: " + gameObject()->name() + " has no image");
}

void ThemeImageBehaviour::SetTheme(const ThemeItem& item) {
    if (auto* i = image.get()) i->sprite = item.image;
    if (auto* s = sprite.get()) s->sprite = item.image;
}

void ThemeTemplateBehaviour::SetTheme(const ThemeItem& item) {
    if (auto* old = instantiatedObj.get()) {
        // Destruction waits for the frame's end; hidden now, so two never show at once.
        old->SetActive(false);
        eng::GameObject::Destroy(old);
    }
    // Cleared ahead of the early returns, so with an empty path or an unknown template the old
    // child still goes and instantiated() gives null.
    instantiatedObj.reset();
    if (item.templatePath.empty()) return;
    if (!eng::Resources::Has(item.templatePath)) {
        eng::Log::Error("ThemeTemplateBehaviour: no template " + item.templatePath + " for " + gameObject()->name());
        return;
    }
    eng::GameObject* spawned = eng::Resources::Instantiate(item.templatePath);
    if (!spawned) return;
    spawned->SetParent(gameObject());
    instantiatedObj = spawned;
}

}  // namespace Corvane::Skins
