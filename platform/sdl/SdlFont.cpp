#include "platform/sdl/SdlFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace platform {

SdlFont::~SdlFont() {
    if (bold_) TTF_CloseFont(bold_);
    if (regular_) TTF_CloseFont(regular_);
    if (ttfInit_) TTF_Quit();
}

bool SdlFont::Open(const std::string& regularPath, const std::string& boldPath, std::string* error) {
    if (!ttfInit_) {
        if (TTF_Init() != 0) {
            if (error) *error = std::string("cannot start the font renderer: ") + TTF_GetError();
            return false;
        }
        ttfInit_ = true;
    }
    regular_ = TTF_OpenFont(regularPath.c_str(), 16);
    if (!regular_) {
        if (error) *error = "font not found: " + regularPath + " (install the fonts-dejavu-core package)";
        return false;
    }
    if (!boldPath.empty()) bold_ = TTF_OpenFont(boldPath.c_str(), 16);
    return true;
}

SDL_Surface* SdlFont::Render(const std::string& text, int pixelSize, bool bold, int align) {
    TTF_Font* f = bold && bold_ ? bold_ : regular_;
    if (!f || text.empty()) return nullptr;
    if (TTF_SetFontSize(f, std::clamp(pixelSize, 1, 512)) != 0) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    if (text.find('\n') == std::string::npos) return TTF_RenderUTF8_Blended(f, text.c_str(), white);
    TTF_SetFontWrappedAlign(f, align);
    return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
}

}  // namespace platform
