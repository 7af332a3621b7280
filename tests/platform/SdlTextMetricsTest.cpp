#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/TextMetrics.h"
#include "platform/sdl/SdlFont.h"
#include "platform/sdl/SdlScreenshot.h"

namespace {

class SdlTextMetricsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.Open(platform::SdlFont::kRegularPath, platform::SdlFont::kBoldPath, &error)) << error;
    }
    platform::SdlFont font;
};

// Headless runs lay text out with a table instead of the font: it must never measure a line
// narrower than the font draws it (or a headless check would pass text that overflows in a
// window), and at most a pixel a character wider.
TEST_F(SdlTextMetricsTest, HeadlessMeasuresMatchTheFont) {
    platform::SdlScreenshot shot(64, 64, &font);
    ASSERT_TRUE(shot.ok()) << shot.error();
    eng::Renderer& r = shot.renderer();
    const char* lines[] = {"NO THANKS", "CONTINUE", "Bombs blow up their neighbours!", "0123456789",
                           "Wij, jij: ffi fl (kerning) AVAWAY To.", "Größe 12 € ½ çà"};
    for (const char* line : lines)
        for (int px : {7, 12, 20, 33, 54, 90})
            for (bool bold : {false, true}) {
                float font = r.TextWidth(line, px, bold), approx = eng::ApproxText::Width(line, px, bold);
                EXPECT_GE(approx, font) << line << " " << px << (bold ? " bold" : "");
                float chars = 0;
                for (const char* c = line; *c; ++c) chars += (*c & 0xC0) != 0x80;
                EXPECT_LE(approx, font + chars) << line << " " << px << (bold ? " bold" : "");
            }
    for (int px = 6; px <= 120; ++px) EXPECT_EQ(eng::ApproxText::LineHeight(px), r.TextLineHeight(px, false)) << px;
    EXPECT_EQ(r.TextMetricsId(), 2);
}

// A text of several lines is drawn as its lines measure: centred in its box, one line height each.
TEST_F(SdlTextMetricsTest, WrappedTextInkStaysInsideItsMeasuredLines) {
    constexpr int kW = 200, kH = 120, kPx = 20;
    platform::SdlScreenshot shot(kW, kH, &font);
    eng::Renderer& r = shot.renderer();
    eng::DrawItem d;
    d.kind = eng::DrawItem::Kind::Text;
    d.text = "WWWW MM\nMM\nW";
    d.fontSize = kPx;
    d.dst = {0, 0, float(kW), float(kH)};
    r.BeginFrame(kW, kH, {0, 0, 0, 1});
    r.Draw(d);
    r.EndFrame();
    float lh = r.TextLineHeight(kPx, false), w = r.TextWidth("WWWW MM", kPx, false);
    float top = (kH - 3 * lh) / 2, left = (kW - w) / 2;
    int ink = 0, outside = 0;
    SDL_Surface* s = shot.surface();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[0] < 64) continue;
            ++ink;
            if (x < left - 1 || x > left + w + 1 || y < top - 1 || y > top + 3 * lh + 1) ++outside;
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(outside, 0);
}

}  // namespace
