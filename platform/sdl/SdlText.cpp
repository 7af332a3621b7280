/*
 * Keeps rendered strings as textures, so the font works only on a miss. lru_ owns the textures in
 * order of use and map_ finds them by key, so both must gain and lose an entry together.
 */
#include "platform/sdl/SdlText.h"

#include <SDL.h>

#include "platform/sdl/SdlFont.h"

namespace platform {

SdlText::~SdlText() { Clear(); }

void SdlText::Clear() {
    for (auto& it : lru_)
        if (it.entry.texture) SDL_DestroyTexture(it.entry.texture);
    lru_.clear();
    map_.clear();
}

SdlText::Entry SdlText::Get(const std::string& text, int pixelSize, bool bold, int align) {
    if (text.empty() || !font_ || !font_->open()) return {};
    // Bold "Play" at size 24 and align 1 becomes "24b1|Play"; the bar keeps digits in the text
    // apart from the alignment.
    std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(align) + '|' + text;
    if (auto found = map_.find(key); found != map_.end()) {
        // Splicing moves the node without invalidating the iterator map_ holds.
        lru_.splice(lru_.begin(), lru_, found->second);
        return found->second->entry;
    }
    Entry e;
    if (SDL_Surface* s = font_->Render(text, pixelSize, bold, align)) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.w = s->w;
        e.h = s->h;
        SDL_FreeSurface(s);
        if (e.texture) {
            SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
        }
    }
    // Failures are cached too, so a string the font cannot render is not retried every frame.
    lru_.push_front({key, e});
    map_[key] = lru_.begin();
    while (map_.size() > kMaxEntries) {
        Item& old = lru_.back();
        if (old.entry.texture) SDL_DestroyTexture(old.entry.texture);
        // Erased before pop_back, which destroys the key.
        map_.erase(old.key);
        lru_.pop_back();
    }
    return e;
}

}  // namespace platform
