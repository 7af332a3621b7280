#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "framework/economy/SkinsManager.h"

namespace eng {
class UIImage;
class UIText;
class SpriteRenderer;
class Camera;
}  // namespace eng

namespace Corvane::Skins {

// A scene component that takes the active theme's item `id` and applies it to its own object,
// again whenever the theme changes. An ID the manager does not know, or one of another kind,
// logs an error and leaves the look as it is. With no skins manager (a scene run on its own)
// it keeps the look the scene gave it.
class ThemeBehaviour : public eng::Component, public IThemeBehaviour {
public:
    std::string id;

    ThemeBehaviour() = default;
    // The ID given at creation: a component added to an active object applies at once.
    explicit ThemeBehaviour(std::string itemId) : id(std::move(itemId)) {}

    void NotifyThemeChanged() override { Apply(); }
    virtual Type ItemType() const = 0;
    virtual void SetTheme(const ThemeItem& themeItem) = 0;

    void OnEnable() override;
    void Start() override { Apply(); }
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Apply();
    SkinsManager* registeredWith_ = nullptr;
};

// Tints what its object draws: an interface image, a text, a world sprite, and (for the
// window behind the play area) a camera's background.
class ThemeColorBehaviour : public ThemeBehaviour {
public:
    using ThemeBehaviour::ThemeBehaviour;
    Type ItemType() const override { return Type::Color; }
    void SetTheme(const ThemeItem& item) override;
    void Awake() override;
    const char* TypeName() const override { return "ThemeColorBehaviour"; }

private:
    eng::Ref<eng::UIImage> graphic;
    eng::Ref<eng::UIText> textComponent;
    eng::Ref<eng::SpriteRenderer> sprite;
    eng::Ref<eng::Camera> camera;
};

// Swaps the picture of its object's interface image or world sprite.
class ThemeImageBehaviour : public ThemeBehaviour {
public:
    using ThemeBehaviour::ThemeBehaviour;
    Type ItemType() const override { return Type::Image; }
    void SetTheme(const ThemeItem& item) override;
    void Awake() override;
    const char* TypeName() const override { return "ThemeImageBehaviour"; }

private:
    eng::Ref<eng::UIImage> image;
    eng::Ref<eng::SpriteRenderer> sprite;
};

// Spawns the theme's template as a child, replacing the one it spawned before.
class ThemeTemplateBehaviour : public ThemeBehaviour {
public:
    using ThemeBehaviour::ThemeBehaviour;
    Type ItemType() const override { return Type::Template; }
    void SetTheme(const ThemeItem& item) override;
    eng::GameObject* instantiated() const { return instantiatedObj.get(); }
    const char* TypeName() const override { return "ThemeTemplateBehaviour"; }

private:
    eng::Ref<eng::GameObject> instantiatedObj;
};

}  // namespace Corvane::Skins
