#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/PlayArea.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "tools/GameDriver.h"

// The Play scene drawn headless at every supported window shape: the board is whole on screen
// and inside the play area, and nothing of the interface is drawn over it.
namespace {
using eng::Rect;

struct Size {
    int w, h;
};

std::string Path(const eng::GameObject* o) {
    std::string p = o->name();
    for (const eng::GameObject* q = o->parent(); q; q = q->parent()) p = q->name() + "/" + p;
    return p;
}

float Overlap(const Rect& a, const Rect& b) {
    float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

// Everything the interface draws now, with its screen rectangle.
struct Drawn {
    const eng::GameObject* obj;
    Rect rect;
};
void Collect(const eng::GameObject* o, std::vector<Drawn>& out) {
    if (!o->activeSelf()) return;
    auto* img = o->GetComponent<eng::UIImage>();
    auto* text = o->GetComponent<eng::UIText>();
    bool draws = (img && img->enabled() && img->color.a > 0 && img->fillAmount > 0) ||
                 (text && text->enabled() && !text->text.empty() && text->color.a > 0);
    eng::UISystem::ScreenRect r;
    if (draws && eng::UISystem::Layout(o, r) && r.alpha > 0.01f && r.rect.w > 0 && r.rect.h > 0) out.push_back({o, r.rect});
    for (auto* ch : o->children()) Collect(ch, out);
}
std::vector<Drawn> DrawnInterface() {
    std::vector<Drawn> out;
    for (const eng::Canvas* c : eng::Canvas::Active())
        for (auto* ch : c->gameObject()->children()) Collect(ch, out);
    return out;
}

// The board's cells (8 x 12, cell centres at whole units) on screen, through the Play camera.
Rect BoardOnScreen(const tools::GameDriver& d) {
    eng::Vec2 a = d.CellToScreen(-0.5f, 11.5f), b = d.CellToScreen(7.5f, -0.5f);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void CheckGameAt(Size s) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    tools::GameDriver d({.width = s.w, .height = s.h});
    eng::Prefs::SetInt("IsTutorial", 100);
    ASSERT_TRUE(d.LoadGame(nullptr));
    ASSERT_EQ(eng::Screen::width(), s.w);

    // The title: the cover's two halves meet and reach every edge of the window.
    const Drawn *up = nullptr, *down = nullptr;
    std::vector<Drawn> title = DrawnInterface();
    for (const Drawn& x : title) {
        if (x.obj->name() == "CoverUp") up = &x;
        if (x.obj->name() == "CoverDown") down = &x;
    }
    ASSERT_TRUE(up && down);
    for (const Drawn* half : {up, down}) {
        EXPECT_LE(half->rect.x, 0.0f) << half->obj->name();
        EXPECT_GE(half->rect.x + half->rect.w, float(s.w)) << half->obj->name();
    }
    EXPECT_LE(up->rect.y, 0.0f) << "the upper half reaches the window's top";
    EXPECT_GE(down->rect.y + down->rect.h, float(s.h)) << "the lower half reaches the window's bottom";
    EXPECT_GE(up->rect.y + up->rect.h, down->rect.y) << "the halves meet";

    d.screens()->OnBtnStart();
    ASSERT_TRUE(d.RunUntilIdle());
    ASSERT_EQ(d.game()->CURRENT_STATE, GAME_EVENT_TYPE::PLAY);

    Rect board = BoardOnScreen(d);
    Rect area = eng::FitPlayArea(float(s.w), float(s.h), {1080, 1920});
    EXPECT_GE(board.x, area.x);
    EXPECT_GE(board.y, area.y);
    EXPECT_LE(board.x + board.w, area.x + area.w);
    EXPECT_LE(board.y + board.h, area.y + area.h);
    // The board fills most of the play area's width in every window: fitted, not shrunk away.
    EXPECT_GT(board.w, 0.7f * area.w);

    std::vector<Drawn> ui = DrawnInterface();
    std::vector<std::string> hud;
    for (const Drawn& x : ui) {
        EXPECT_EQ(Overlap(x.rect, board), 0) << Path(x.obj) << " is drawn over the board";
        EXPECT_GE(x.rect.x, area.x - 0.5f) << Path(x.obj) << " leaves the play area";
        EXPECT_LE(x.rect.x + x.rect.w, area.x + area.w + 0.5f) << Path(x.obj) << " leaves the play area";
        EXPECT_GE(x.rect.y, area.y - 0.5f) << Path(x.obj) << " leaves the play area";
        EXPECT_LE(x.rect.y + x.rect.h, area.y + area.h + 0.5f) << Path(x.obj) << " leaves the play area";
        hud.push_back(x.obj->name());
    }
    // What a player needs to see is all there.
    for (const char* name : {"UI_CurrentScore", "UI_BestScore", "LevelBar", "UI_Magnetic_Item_Btn"}) {
        bool found = std::find(hud.begin(), hud.end(), name) != hud.end();
        if (std::string(name) == "LevelBar")
            found = std::any_of(ui.begin(), ui.end(), [](const Drawn& x) { return Path(x.obj).find("LevelBar/") != std::string::npos; });
        EXPECT_TRUE(found) << name << " is not drawn";
    }
}

TEST(PlayAreaScreenshot, PortraitWindowsShowTheBoardUncovered) {
    for (Size s : {Size{450, 800}, Size{450, 1400}, Size{600, 900}, Size{360, 600}}) CheckGameAt(s);
}

TEST(PlayAreaScreenshot, LandscapeWindowsShowTheBoardUncovered) {
    for (Size s : {Size{1920, 1080}, Size{1000, 700}, Size{1200, 860}, Size{3840, 2160}}) CheckGameAt(s);
}

}  // namespace
