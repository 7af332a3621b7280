/*
 * Classifies the device by dividing its pixel size by its density and comparing the diagonal with
 * a fixed limit. The component instance matters only in the editor, where its flag replaces the
 * measurement; without a started instance the editor answers phone.
 */
#include "framework/presentation/ScreenUtility.h"

#include <cmath>

#include "engine/platform/Platform.h"
#include "engine/scene/Ref.h"

namespace Corvane::Utils {
namespace {
eng::Ref<ScreenUtility>& Current() {
    static eng::Ref<ScreenUtility> instance;
    return instance;
}
}  // namespace

ScreenUtility* ScreenUtility::Instance() { return Current().get(); }

void ScreenUtility::Start() { Current() = this; }

void ScreenUtility::OnDestroy() {
    // A later instance may have taken the place since, and destroying an older one must not clear
    // it.
    if (Current().get() == this) Current() = nullptr;
}

float ScreenUtility::DiagonalInches(float width, float height, float dpi) {
    if (!(dpi > 0) || !std::isfinite(dpi)) return 0;
    // At 200 dpi, 1200 x 1600 pixels are 6 x 8 inches, so the diagonal is 10 and counts as a
    // tablet; exactly 7 would not.
    return std::hypot(width / dpi, height / dpi);
}

float ScreenUtility::DeviceDiagonalSizeInInches() {
    return DiagonalInches(float(eng::Screen::width()), float(eng::Screen::height()), eng::Screen::dpi());
}

bool ScreenUtility::IsTablet() {
    if (eng::Platform::device().editor) {
        ScreenUtility* i = Instance();
        return i && i->DebugTablet;
    }
    return DeviceDiagonalSizeInInches() > TABLET_DIAGONAL;
}

}  // namespace Corvane::Utils
