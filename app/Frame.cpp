/*
 * Finishes the whole frame even after the pump reports a closed window.
 */
#include "app/Frame.h"

#include "engine/Engine.h"
#include "engine/platform/Platform.h"

namespace app {

bool Frame(const FrontEnd& fe, float dt) {
    // No pump counts as an open window.
    bool open = fe.pumpInput ? fe.pumpInput() : true;
    eng::Engine::Step(dt);
    if (fe.renderer) eng::Engine::Render(*fe.renderer);
    return open && !eng::Platform::quitRequested();
}

}  // namespace app
