/*
 * Builds a line of product, version, language and platform from the device info and writes it into
 * a UI label, if there is one.
 */
#include "game/screens/AppVersionText.h"

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"

std::string AppVersionText::VersionLine() {
    const eng::DeviceInfo& d = eng::Platform::device();
    // A non-empty platformLabel takes the place of the plain platform name.
    return d.productName + " " + d.version + " " + d.systemLanguage + " " + (d.platformLabel.empty() ? d.platform : d.platformLabel);
}

void AppVersionText::UpdateText() {
    if (!text) text = gameObject()->GetComponent<eng::UIText>();
    if (eng::UIText* label = text.get()) label->text = VersionLine();
}
