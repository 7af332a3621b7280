#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "platform/headless/HeadlessRenderer.h"
#include "scenes/Scenes.h"
#include "tests/framework/FrameworkTest.h"

namespace {

using eng::GameObject;
using eng::Rect;

std::string PathOf(const GameObject* o) {
    std::string path = o->name();
    for (o = o->parent(); o; o = o->parent()) path = o->name() + "/" + path;
    return path;
}

const GameObject* InboxAbove(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->name() == "Inbox") return o;
    return nullptr;
}

// Within half a pixel: the edges of laid-out lines are sums of float sizes.
bool Inside(const Rect& in, const Rect& out) {
    constexpr float e = 0.5f;
    return in.x >= out.x - e && in.y >= out.y - e && in.x + in.w <= out.x + out.w + e &&
           in.y + in.h <= out.y + out.h + e;
}

// Every screen of the Play scene at the smallest, the default and the largest window: no text
// draws a line outside its own rectangle, nor outside the content box of its popup.
class PlayTextFitTest : public testing_support::FrameworkTest, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        eng::Screen::Set(GetParam().first, GetParam().second, 160);
        scenes::RegisterPlayScene();
        eng::SceneManager::LoadScene("Play");
        Frames(30);
        pop = eng::World::FindObjectOfType<UIPop>();
        sm = eng::World::FindObjectOfType<ScreenManager>();
        ASSERT_NE(pop, nullptr);
        ASSERT_NE(sm, nullptr);
    }
    void TearDown() override {
        eng::Screen::Set(450, 800, 160);
        FrameworkTest::TearDown();
    }
    // Checks every text on screen now; `where` names the screen in failures. Returns how many it saw.
    // The scores are checked once more at the widest they can reach (they stop at the largest int).
    int CheckTexts(const std::string& where) {
        int seen = 0;
        for (eng::UIText* t : eng::World::FindObjectsOfType<eng::UIText>()) {
            if (!t->enabled() || t->text.empty()) continue;
            seen += Check(t, where);
            const std::string& name = t->gameObject()->name();
            if (name == "UI_CurrentScore" || name == "UI_BestScore" || name == "TextScore" || name == "TextBest") {
                std::string shown = t->text;
                t->text = "2147483647";
                Check(t, where);
                t->text = shown;
            }
        }
        return seen;
    }
    // 1 when the text is drawn (its lines checked), 0 when it is not under an active canvas.
    int Check(const eng::UIText* t, const std::string& where) {
        const GameObject* o = t->gameObject();
        eng::UISystem::TextLines lines;
        if (!eng::UISystem::LayoutText(o, renderer, lines)) return 0;
        const GameObject* inbox = InboxAbove(o);
        eng::UISystem::ScreenRect box;
        bool boxed = inbox && eng::UISystem::Layout(inbox, box);
        for (const Rect& l : lines.lines) {
            EXPECT_TRUE(Inside(l, lines.box)) << where << ": \"" << t->text << "\" (" << PathOf(o) << ") leaves its rectangle";
            if (boxed) {
                EXPECT_TRUE(Inside(l, box.rect)) << where << ": \"" << t->text << "\" (" << PathOf(o) << ") leaves its popup";
            }
        }
        return 1;
    }
    platform::HeadlessRenderer renderer;
    UIPop* pop = nullptr;
    ScreenManager* sm = nullptr;
};

TEST_P(PlayTextFitTest, EveryPopupAndPanelFits) {
    const std::string size = std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    for (int panel = 0; panel < int(sm->ResultObjs.size()); ++panel) {
        sm->ScreenChanger(panel);
        if (auto* c = sm->Cover.get()) c->SetActive(true);
        Frames(60);
        EXPECT_GT(CheckTexts(size + " panel " + std::to_string(panel)), 0);
    }
    if (auto* c = sm->Cover.get()) c->SetActive(false);
    for (int n = 0; n < int(pop->PopupObjs.size()); ++n) {
        pop->OpenPopup(n);
        Frames(60);  // opened and settled
        const std::string where = size + " popup " + std::to_string(n);
        EXPECT_GT(CheckTexts(where), 0) << where;
        if (n == int(Popup::Continue)) {
            // The tip is drawn at random: every one of them must fit.
            auto* tip = pop->PopupObjs[size_t(n)]->Find("Inbox/TextTip");
            ASSERT_NE(tip, nullptr);
            for (const std::string& text : UIPop::Tips()) {
                tip->GetComponent<eng::UIText>()->text = text;
                CheckTexts(where + " tip");
            }
        }
        pop->CloseAllPopups();
        Frames(60);
    }
}

bool Overlap(const Rect& a, const Rect& b) {
    constexpr float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// The top bar at its widest: every figure at the largest int it can hold, the trophy lit. What
// each piece draws (a text's lines, a picture, a button) stays clear of every other piece.
TEST_P(PlayTextFitTest, TopBarFiguresKeepClearOfEachOtherAtTheirWidest) {
    sm->OpenAtOnce();
    Frames(120);
    auto* gc = eng::World::FindObjectOfType<GameController>();
    ASSERT_NE(gc, nullptr);
    gc->scoreDisplay.UI_BestTrophy->setEnabled(true);
    for (const char* name : {"UI_CurrentScore", "UI_BestScore", "CoinsText"})
        eng::World::Find(name)->GetComponent<eng::UIText>()->text = "2147483647";
    Frames(2);
    struct Piece {
        std::string name;
        std::vector<Rect> rects;
    };
    std::vector<Piece> pieces;
    for (const char* name : {"BestLabel", "UI_BestScore", "UI_CurrentScore", "CoinsText"}) {
        eng::UISystem::TextLines lines;
        ASSERT_TRUE(eng::UISystem::LayoutText(eng::World::Find(name), renderer, lines)) << name;
        pieces.push_back({name, lines.lines});
    }
    for (const char* name : {"UI_BestTrophy", "CoinIcon", "BtnBack", "BtnMenu"}) {
        eng::UISystem::ScreenRect r;
        ASSERT_TRUE(eng::UISystem::Layout(eng::World::Find(name), r)) << name;
        EXPECT_GT(r.alpha, 0.5f) << name << " is shown";
        pieces.push_back({name, {r.rect}});
    }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            for (const Rect& a : pieces[i].rects)
                for (const Rect& b : pieces[j].rects)
                    EXPECT_FALSE(Overlap(a, b)) << pieces[i].name << " runs into " << pieces[j].name;
}

// Button captions are drawn no smaller than the HUD's captions (34 layout units), on the title
// and in a game: the corner buttons' BACK and MENU once shrank to a third of that.
TEST_P(PlayTextFitTest, ButtonCaptionsStayReadable) {
    auto check = [&](const std::string& where) {
        int seen = 0;
        for (eng::Button* b : eng::UISystem::VisibleButtons()) {
            auto* label = b->gameObject()->Find("Label");
            auto* t = label ? label->GetComponent<eng::UIText>() : nullptr;
            if (!t || t->text.empty() || t->fontSize < 34) continue;
            eng::UISystem::TextLines lines;
            auto* canvas = label->GetComponentInParent<eng::Canvas>();
            EXPECT_TRUE(canvas && eng::UISystem::LayoutText(label, renderer, lines)) << PathOf(label);
            if (!canvas) continue;
            EXPECT_GE(lines.layout.pixelSize, int(std::lround(34 * canvas->ScaleFactor())))
                << where << ": \"" << t->text << "\" (" << PathOf(label) << ")";
            ++seen;
        }
        return seen;
    };
    Frames(30);
    EXPECT_GT(check("title"), 0);
    sm->OpenAtOnce();
    Frames(120);
    EXPECT_GT(check("game"), 1);
}

// The title shows the version the player runs (the README says so), and not over the tagline.
TEST_P(PlayTextFitTest, TheTitleShowsTheVersion) {
    Frames(2);
    eng::GameObject* version = sm->ResultObjs[0]->Find("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_NE(version->GetComponent<eng::UIText>()->text.find(eng::BuildVersion()), std::string::npos);
    eng::UISystem::TextLines shown, tagline;
    ASSERT_TRUE(eng::UISystem::LayoutText(version, renderer, shown));
    ASSERT_TRUE(eng::UISystem::LayoutText(sm->ResultObjs[0]->Find("Tagline"), renderer, tagline));
    ASSERT_EQ(shown.lines.size(), 1u);
    EXPECT_FALSE(Overlap(shown.lines[0], tagline.lines.at(0)));
}

// The title's key line and the help panel give the one list of keys, taking and hint included.
TEST_P(PlayTextFitTest, TheTitleAndTheHelpListTheSameKeys) {
    auto flat = [](std::string t) {
        for (size_t at; (at = t.find('\n')) != std::string::npos;) t.replace(at, 1, " \xC2\xB7 ");
        return t;
    };
    const std::string keys =
        "Arrows choose \xC2\xB7 Enter take \xC2\xB7 Left/Right slide \xC2\xB7 Enter drop \xC2\xB7 "
        "Esc put back / back \xC2\xB7 M magnet \xC2\xB7 H hint \xC2\xB7 T help";
    GameObject* line = sm->CoverDown->Find("Keys");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(flat(line->GetComponent<eng::UIText>()->text), keys);
    GameObject* help = pop->PopupObjs[size_t(Popup::Hello)]->Find("Inbox/Body");
    ASSERT_NE(help, nullptr);
    std::string body = flat(help->GetComponent<eng::UIText>()->text);
    ASSERT_GE(body.size(), keys.size());
    EXPECT_EQ(body.substr(body.size() - keys.size()), keys);
}

INSTANTIATE_TEST_SUITE_P(Windows, PlayTextFitTest,
                         testing::Values(std::pair{360, 600}, std::pair{450, 800}, std::pair{3840, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
