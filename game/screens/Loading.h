#pragma once
#include <memory>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

// Loads the game scene "Play" in the background behind a progress bar (its horizontal scale)
// and lets it appear after the loading screen's alpha group has faded out.
class Loading : public eng::Component {
public:
    std::string sceneName = "Play";
    eng::Ref<eng::GameObject> progressBar;
    std::shared_ptr<eng::AsyncOperation> oper;

    void Start() override;
    void DoLoad();
    const char* TypeName() const override { return "Loading"; }

private:
    eng::Routine LoadScene();
    bool fading_ = false;
};
