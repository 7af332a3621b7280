#pragma once
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlFont;

// Rendered strings as textures of one renderer, kept while they are in use. Text is rendered
// white and tinted when drawn, so one texture serves every colour and fade of a label; the
// least recently drawn entries go once the cache is full (counters change every frame).
class SdlText {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    static constexpr size_t kMaxEntries = 256;

    SdlText(SDL_Renderer* renderer, SdlFont* font) : renderer_(renderer), font_(font) {}
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Null texture when the text is empty, no font is open, or rendering failed.
    Entry Get(const std::string& text, int pixelSize, bool bold, int align);
    size_t size() const { return map_.size(); }
    void Clear();

private:
    struct Item {
        std::string key;
        Entry entry;
    };
    SDL_Renderer* renderer_;
    SdlFont* font_;
    std::list<Item> lru_;  // most recently used first
    std::unordered_map<std::string, std::list<Item>::iterator> map_;
};

}  // namespace platform
