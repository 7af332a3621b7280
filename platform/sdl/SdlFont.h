#pragma once
#include <string>
#include <string_view>

struct _TTF_Font;
struct SDL_Surface;

namespace platform {

// The game's typeface through SDL_ttf: a regular face and, when installed, its bold cut.
// One open font per face; the size is set per string, so any pixel size costs no reopening.
class SdlFont {
public:
    static constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    SdlFont() = default;
    ~SdlFont();
    SdlFont(const SdlFont&) = delete;
    SdlFont& operator=(const SdlFont&) = delete;

    // The regular face is required; a missing bold face falls back to the regular one.
    bool Open(const std::string& regularPath, const std::string& boldPath, std::string* error);
    bool open() const { return regular_ != nullptr; }

    // White text on transparent (tinted when drawn); lines break at '\n'. Caller frees it.
    SDL_Surface* Render(const std::string& text, int pixelSize, bool bold, int align);
    // Width in pixels of one line as Render draws it; -1 when no font is open or it fails.
    int LineWidth(std::string_view line, int pixelSize, bool bold);
    // Height of each line of a rendered text (the surface of n lines is n times as tall).
    int LineHeight(int pixelSize, bool bold);

private:
    _TTF_Font* Sized(int pixelSize, bool bold);
    _TTF_Font* regular_ = nullptr;
    _TTF_Font* bold_ = nullptr;
    bool ttfInit_ = false;
};

}  // namespace platform
