/*
 * Runs the game without a window by stepping the shared frame function in a plain loop, then
 * optionally saves a screenshot.
 */
#include "app/Frame.h"
#include "app/Run.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tools/AppSetup.h"

namespace app {

int RunHeadless(const RunOptions& o) {
    platform::HeadlessPlatform services;
    platform::HeadlessRenderer renderer;
    renderer.setKeepItems(false);
    // Set before the scene loads, so loading already sees the requested size; the dpi is passed
    // back unchanged.
    eng::Screen::Set(o.width, o.height, eng::Screen::dpi());
    tools::ShutDownAtExit finish;
    if (!LoadStartScene()) return 1;
    FrontEnd fe{nullptr, &renderer};
    int frames = o.frames.value_or(1);
    for (int i = 0; i < frames; ++i)
        if (!Frame(fe, eng::Time::kFixedStep)) break;
    if (!o.screenshot.empty() && !SaveScreenshot(o.screenshot)) return 2;
    return 0;
}

}  // namespace app
