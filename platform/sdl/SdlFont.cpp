/*
 * Opens a regular and an optional bold typeface through SDL_ttf, then measures and renders text
 * with them. Measuring and rendering both go through Sized, which picks the face and sets its size
 * on the shared font, so each call sets the size afresh.
 */
#include "platform/sdl/SdlFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace platform {

// The faces must be closed before TTF_Quit, which runs only if TTF_Init succeeded here.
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
    // A bold face that fails to open leaves bold_ null and is no error; the 16 is only a starting
    // size that Sized replaces.
    if (!boldPath.empty()) bold_ = TTF_OpenFont(boldPath.c_str(), 16);
    return true;
}

TTF_Font* SdlFont::Sized(int pixelSize, bool bold) {
    TTF_Font* f = bold && bold_ ? bold_ : regular_;
    if (!f || TTF_SetFontSize(f, std::clamp(pixelSize, 1, 512)) != 0) return nullptr;
    return f;
}

int SdlFont::LineWidth(std::string_view line, int pixelSize, bool bold) {
    if (line.empty()) return 0;
    TTF_Font* f = Sized(pixelSize, bold);
    int w = 0, h = 0;
    // TTF needs a terminated string, which a string_view does not promise, hence the copy.
    if (!f || TTF_SizeUTF8(f, std::string(line).c_str(), &w, &h) != 0) return -1;
    return w;
}

int SdlFont::LineHeight(int pixelSize, bool bold) {
    TTF_Font* f = Sized(pixelSize, bold);
    return f ? std::max(TTF_FontHeight(f), TTF_FontLineSkip(f)) : -1;
}

SDL_Surface* SdlFont::Render(const std::string& text, int pixelSize, bool bold, int align) {
    if (text.empty()) return nullptr;
    TTF_Font* f = Sized(pixelSize, bold);
    if (!f) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    if (text.find('\n') == std::string::npos) return TTF_RenderUTF8_Blended(f, text.c_str(), white);
    TTF_SetFontWrappedAlign(f, align);
    // Wrap width 0 breaks lines only at newlines.
    return TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0);
}

}  // namespace platform
