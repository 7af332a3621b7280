#pragma once
#include "engine/scene/Component.h"

namespace Corvane::Utils {

// Phone or tablet, by the screen's diagonal. Inside the editor the answer is a setting instead,
// so a layout can be tried both ways.
class ScreenUtility : public eng::Component {
public:
    static constexpr float TABLET_DIAGONAL = 7.0f;
    bool DebugTablet = false;

    static ScreenUtility* Instance();
    // The diagonal in inches of a screen of this many pixels at this density; 0 when the
    // density is unknown (0 or less), which no tablet test passes.
    static float DiagonalInches(float width, float height, float dpi);
    static float DeviceDiagonalSizeInInches();
    static bool IsTablet();

    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "ScreenUtility"; }
};

}  // namespace Corvane::Utils
