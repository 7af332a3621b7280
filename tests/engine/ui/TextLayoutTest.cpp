/*
 * Checks how text is wrapped and shrunk into a box, first through FitText alone and then through
 * the UI system that draws a text node. FixedRenderer stands in for a real typeface with widths
 * that can be worked out by hand; it also records what is drawn and counts measurements, so the
 * tests can tell a kept layout from a new one. The headless renderer is used where realistic
 * widths matter, and there the result is checked by its properties instead of fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Platform.h"
#include "engine/ui/UI.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/engine/EngineTest.h"

namespace enginetest {
namespace {
using namespace eng;

// Every byte half the pixel size wide, lines one pixel size apart: layouts by hand.
class FixedRenderer : public Renderer {
public:
    void BeginFrame(int, int, Color) override { items.clear(); }
    void Draw(const DrawItem& item) override { items.push_back(item); }
    void EndFrame() override {}
    // Counts bytes, not letters: "HELLO" at size 20 is 5 * 20 / 2 = 50 wide.
    float TextWidth(std::string_view line, int px, bool) override {
        ++measured;
        return float(line.size()) * float(px) / 2;
    }
    float TextLineHeight(int px, bool) override { return float(px); }
    int TextMetricsId() const override { return 99; }
    std::vector<DrawItem> items;
    // Goes up with each width request; line heights are not counted.
    int measured = 0;
};

TEST(FitTextTest, WrapsThenShrinksToTheLargestSizeThatFits) {
    struct Case {
        const char* name;
        std::string text;
        TextBox box;
        std::string lines;
        int px;
        bool fits;
    };
    // The box numbers are width, height, wanted size and smallest size. "AAAA BBBB CCCC" at 20 is
    // 140 wide, so in 100 it breaks after the second word, at 90. The caption may not wrap: nine
    // bytes at 22 are 99 wide and at 23 are 103.5, so 22 wins. At the floor of 10 a byte is 5
    // wide, so a box of 40 takes eight letters of the long word. With no width at all each line
    // still takes one letter, which lets the loop end.
    const Case cases[] = {
        {"fits as it is", "HELLO", {100, 40, 20, 10}, "HELLO", 20, true},
        {"wraps at a space", "AAAA BBBB CCCC", {100, 100, 20, 10}, "AAAA BBBB\nCCCC", 20, true},
        // Two lines at 16 are too tall, one line is too wide until 14: 15 on two lines wins.
        {"shrinks once wrapped too tall", "AAAA BBBB CCCC", {100, 30, 20, 10}, "AAAA BBBB\nCCCC", 15, true},
        {"a caption shrinks, never wraps", "NO THANKS", {100, 60, 40, 10, false, false}, "NO THANKS", 22, true},
        {"a long word shrinks before it breaks", "ABCDEFGHIJ", {60, 200, 20, 10}, "ABCDEFGHIJ", 12, true},
        {"at the floor a long word breaks", "ABCDEFGHIJ", {40, 200, 20, 10}, "ABCDEFGH\nIJ", 10, true},
        {"own line breaks stay", "AB\nCD EF", {100, 100, 20, 10}, "AB\nCD EF", 20, true},
        {"runs of spaces collapse at a break", "AAAA    BBBB", {50, 100, 20, 10}, "AAAA\nBBBB", 20, true},
        {"a line that fits keeps its spaces", " A  B ", {100, 100, 20, 10}, " A  B ", 20, true},
        {"too much even at the floor", "AAAA BBBB", {20, 5, 20, 10}, "AAAA\nBBBB", 10, false},
        {"an empty box never hangs", "AB", {0, 0, 20, 10}, "A\nB", 10, false},
    };
    for (const auto& c : cases) {
        FixedRenderer r;
        TextLayout t = FitText(r, c.text, c.box);
        EXPECT_EQ(t.text, c.lines) << c.name;
        EXPECT_EQ(t.pixelSize, c.px) << c.name;
        EXPECT_EQ(t.fits, c.fits) << c.name;
    }
}

// With the typeface's own measures: the size found fits, and one pixel more would not.
TEST(FitTextTest, HeadlessSizeIsTheLargestThatFits) {
    const std::string texts[] = {
        "Bombs blow up their neighbours when their row clears: keep them low!",
        "NO THANKS",
        "Stone bars survive one clear",
        "Ünïcödé wörds wrap too",
    };
    const TextBox boxes[] = {{325, 50, 40, 6}, {120, 40, 30, 6}, {90, 200, 26, 6}, {200, 30, 60, 6}};
    platform::HeadlessRenderer r;
    for (const auto& text : texts)
        for (TextBox box : boxes) {
            for (bool wrap : {true, false}) {
                box.wrap = wrap;
                TextLayout t = FitText(r, text, box);
                // Text that overflows at the smallest size has no bounds to keep, so nothing is
                // left to check.
                if (!t.fits) continue;
                EXPECT_LE(t.width, box.width + 0.5f) << text;
                EXPECT_LE(t.height, box.height + 0.5f) << text;
                // Left out at the wanted size, as nothing larger may be chosen, and at the floor,
                // where long words may be broken and the sizes above follow another rule.
                if (t.pixelSize > box.minPixelSize && t.pixelSize < box.pixelSize) {
                    TextBox bigger = box;
                    // Asks for one pixel more with a lower floor: if that size fitted it would be
                    // returned, so getting the old size back proves it was the largest.
                    bigger.pixelSize = t.pixelSize + 1;
                    bigger.minPixelSize = 1;
                    EXPECT_EQ(FitText(r, text, bigger).pixelSize, t.pixelSize) << text;
                }
            }
        }
}

class UITextTest : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::Set(450, 800);  // 1080 wide layout: 0.4167 pixels a unit
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        node = GameObject::Create("Tip", canvas);
        // 432 and 192 units times 0.4167 are 180 and 80 pixels.
        node->AddComponent<RectTransform>()->sizeDelta = {432, 192};  // 180 x 80 pixels
        text = node->AddComponent<UIText>();
        text->fontSize = 48;  // 20 pixels
        text->text = "AAAA BBBB CCCC";
    }
    // Draws once and returns a reference into the item list; the next call empties that list, so
    // use the result before drawing again.
    const DrawItem& Drawn() {
        r.items.clear();
        UISystem::Render(r);
        EXPECT_EQ(r.items.size(), 1u);
        return r.items.at(0);
    }
    GameObject* canvas = nullptr;
    GameObject* node = nullptr;
    UIText* text = nullptr;
    FixedRenderer r;
};

TEST_F(UITextTest, DrawsTheLaidOutLinesAndMeasuresOnlyOnChange) {
    EXPECT_EQ(Drawn().text, "AAAA BBBB CCCC");
    // 24 bytes at 20 pixels are 240 wide, over the 180 of the box. Three words take 140 and a
    // fourth would make 190, so the break comes after CCCC.
    text->text = "AAAA BBBB CCCC DDDD EEEE";
    const DrawItem& d = Drawn();
    EXPECT_EQ(d.text, "AAAA BBBB CCCC\nDDDD EEEE");
    EXPECT_EQ(d.fontSize, 20);

    // Taken after the layout is done, so any later rise means that the text was measured again.
    int before = r.measured;
    Drawn();
    // Scale changes the drawn size from 20 to 10 but not the layout, so the text does not jump
    // between line breaks while it grows.
    node->transform().setLocalScale({0.5f, 0.5f, 1});  // a popup growing in keeps its lines
    const DrawItem& half = Drawn();
    EXPECT_EQ(r.measured, before);
    EXPECT_EQ(half.text, "AAAA BBBB CCCC\nDDDD EEEE");
    EXPECT_EQ(half.fontSize, 10);

    // At 100 pixels two words (90) fit on a line but three (140) do not, so the old breaks cannot
    // stay.
    node->GetComponent<RectTransform>()->sizeDelta = {240, 192};  // 100 pixels wide: re-laid out
    EXPECT_NE(Drawn().text, "AAAA BBBB CCCC\nDDDD EEEE");
    EXPECT_GT(r.measured, before);
}

TEST_F(UITextTest, LinesStayInsideTheirRectangle) {
    // 84 bytes at size 20 are 840 wide, while the box has room for four lines of 180, or 720, so
    // the size has to go below 20.
    text->text = "A tip that is much too long for the small frame it has been given, so it must shrink";
    text->align = TextAlign::Left;
    UISystem::TextLines lines;
    // Gives the line rectangles without drawing; a false result would leave nothing to compare.
    ASSERT_TRUE(UISystem::LayoutText(node, r, lines));
    EXPECT_TRUE(lines.layout.fits);
    EXPECT_GT(lines.lines.size(), 2u);
    EXPECT_LT(lines.layout.pixelSize, 20);
    // The half pixel allows for rounding in the placement of lines; the left edge gets no such
    // margin.
    for (const Rect& l : lines.lines) {
        EXPECT_GE(l.x, lines.box.x);
        EXPECT_LE(l.x + l.w, lines.box.x + lines.box.w + 0.5f);
        EXPECT_GE(l.y, lines.box.y - 0.5f);
        EXPECT_LE(l.y + l.h, lines.box.y + lines.box.h + 0.5f);
    }
    EXPECT_FLOAT_EQ(lines.lines[0].x, lines.box.x);  // left aligned
}

}  // namespace
}  // namespace enginetest
