#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/board/Tetromino.h"
#include "platform/headless/HeadlessRenderer.h"
#include "tests/support/GameTest.h"

TEST(ScoreDisplay, ANewScoreCountKeepsThePointsOfTheOneItCutShort) {
    gametest::Driver d({.seed = 8});
    ASSERT_TRUE(d.LoadGame(nullptr));
    GameController* gc = d.game();
    gc->scoreDisplay.ScoreCountTo(10, 0, false);
    d.Step(5);
    gc->scoreDisplay.ScoreCountTo(20, 0, false);  // the first count is still running
    d.Step(60);
    EXPECT_EQ(gc->scoreDisplay.UI_CurrentScore->text, "30") << "the label ends on both counts";
    EXPECT_EQ(gc->model().score, 0) << "a count only animates the label";
}


namespace {

// Where the captions show on screen now, as they are drawn: the combo caption's picture, the
// score pop-up's line of text and the combo number's sprite through the camera.
std::vector<eng::Rect> CaptionsOnScreen(GameController* gc) {
    std::vector<eng::Rect> out;
    platform::HeadlessRenderer metrics;
    eng::GameObject* caption = gc->scoreDisplay.UI_ComboBox.get();
    eng::UISystem::ScreenRect r;
    if (caption && caption->activeInHierarchy() && eng::UISystem::Layout(caption->Find("TextEffect"), r) && r.alpha > 0.05f)
        out.push_back(r.rect);
    eng::GameObject* score = gc->scoreDisplay.UI_Score.get();
    eng::UISystem::TextLines lines;
    if (score && score->activeInHierarchy() && eng::UISystem::Layout(score, r) && r.alpha > 0.05f &&
        eng::UISystem::LayoutText(score, metrics, lines))
        out.insert(out.end(), lines.lines.begin(), lines.lines.end());
    auto* cam = eng::Camera::main();
    for (TextEffect* fx : eng::World::FindObjectsOfType<TextEffect>()) {
        auto* sr = fx->gameObject()->Find("Number") ? fx->gameObject()->Find("Number")->GetComponent<eng::SpriteRenderer>() : nullptr;
        if (!sr || !cam || !sr->gameObject()->activeInHierarchy()) continue;
        eng::Vec3 scale = sr->transform().lossyScale();
        float ppu = cam->PixelsPerUnit(), w = sr->size.x * scale.x * ppu, h = sr->size.y * scale.y * ppu;
        eng::Vec2 c = cam->WorldToScreenPoint(sr->transform().position());
        out.push_back({c.x - w / 2, c.y - h / 2, w, h});
    }
    return out;
}

}  // namespace

// A move whose rows clear in two passes (the second by a bar falling into the first's gap), the
// second at combo 2, high on the board: its combo caption, score pop-up and combo number show
// together, and at no frame of the turn does one caption lie over another. The combo number
// once flew up from its row through the score and the caption.
TEST(ScoreDisplay, ATurnsCaptionsNeverLieOverEachOther) {
    gametest::Driver d({.seed = 5});
    ASSERT_TRUE(gametest::StartNormalGame(d));
    GameController* gc = d.game();
    gametest::SetBoard(gc, {"aaaabbb.", "ccccddd.", "eeeeggg.", "nn.oooqq", "rrrr.sss", "..t...uu", "....f..."},
                       {"dddd.eee", "ff.gg.hh"});
    gametest::DragWithoutWaiting(d, {6, 5, 5});
    size_t most = 0;
    for (int frame = 0; frame < 240 && !(frame > 10 && d.Idle()); ++frame) {
        auto captions = CaptionsOnScreen(gc);
        most = std::max(most, captions.size());
        for (size_t i = 0; i < captions.size(); ++i)
            for (size_t j = i + 1; j < captions.size(); ++j) {
                const eng::Rect &a = captions[i], &b = captions[j];
                bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
                EXPECT_FALSE(overlap) << "frame " << frame << ": captions " << i << " and " << j << " overlap";
            }
        d.Step();
    }
    EXPECT_EQ(gc->model().combo, 2);
    EXPECT_EQ(most, 3u) << "the caption, the score and the combo number were all seen at once";
}

// Points an opening scores by itself (its rows filled a row) come with a caption of their own,
// so the player sees where they came from; an opening that clears nothing shows none.
TEST(ScoreDisplay, AnOpeningsPointsComeWithTheirCaption) {
    struct Case {
        uint64_t seed;
        bool scores;
    };
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        gametest::Driver d({.seed = c.seed});
        ASSERT_TRUE(gametest::StartNormalGame(d));
        GameController* gc = d.game();
        ASSERT_TRUE(gc->scoreDisplay.OpeningCaption_image);
        eng::GameObject* te = gc->scoreDisplay.UI_ComboBox->Find("TextEffect");
        ASSERT_NE(te, nullptr);
        EXPECT_EQ(gc->model().score > 0, c.scores) << "seed " << c.seed;
        EXPECT_EQ(te->GetComponent<eng::UIImage>()->sprite == gc->scoreDisplay.OpeningCaption_image, c.scores)
            << "seed " << c.seed;
    }
}
