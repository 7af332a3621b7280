#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UI.h"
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

INSTANTIATE_TEST_SUITE_P(Windows, PlayTextFitTest,
                         testing::Values(std::pair{360, 600}, std::pair{450, 800}, std::pair{3840, 2160}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
