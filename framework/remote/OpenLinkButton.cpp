/*
 * Checks a button's link against a short list of schemes and, if it passes, hands it to the
 * platform to open.
 */
#include "framework/remote/OpenLinkButton.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace Corvane::UIGeneric {

bool OpenLinkButton::Allowed(const std::string& url) {
    for (const char* scheme : {"http://", "https://", "mailto:"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) {
            // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, do not turn negative
            // and count as control characters.
            for (unsigned char c : url)
                if (c < 0x21 || c == 0x7F) return false;  // no blanks or control characters
            return true;
        }
    return false;
}

void OpenLinkButton::OnButtonClick() {
    if (!Allowed(url)) {
        eng::Log::Warning("OpenLinkButton: only http:, https: and mailto: links are opened; refused");
        return;
    }
    eng::Log::Info("OpenLinkButton: " + url);
    if (!eng::Platform::OpenURL(url)) eng::Log::Warning("OpenLinkButton: the link could not be opened");
}

}  // namespace Corvane::UIGeneric
