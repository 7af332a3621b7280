#pragma once
#include <string>
#include <vector>

#include "engine/scene/Cloneable.h"

namespace Corvane::Components {

// Shows its object only on the listed platforms (`activateOnThisPlatforms` true) or everywhere
// but on them (false). Platforms are named as the device reports them ("Linux", "Headless").
class ActiveByPlatform : public eng::Cloneable<ActiveByPlatform> {
public:
    bool activateOnThisPlatforms = false;
    std::vector<std::string> platforms;
    bool deactivated = false;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "ActiveByPlatform"; }
};

// Hides its object when it starts (`deactiveOnStart`), or shows it; with `deactiveOnUpdate`
// it hides it again in every frame it is shown.
class Deactivator : public eng::Cloneable<Deactivator> {
public:
    bool deactiveOnStart = false;
    bool deactiveOnUpdate = false;

    void Start() override;
    void Update() override;
    const char* TypeName() const override { return "Deactivator"; }
};

}  // namespace Corvane::Components
