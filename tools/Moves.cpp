#include "tools/Moves.h"

#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"
#include "game/board/GameController.h"
#include "game/screens/UIPop.h"
#include "tools/GameDriver.h"

namespace tools {

bool PlayMove(GameDriver& d, const Move& m) {
    eng::Vec2 from = d.CellToScreen(float(m.x), float(m.y));
    eng::Vec2 to = d.CellToScreen(float(m.to), float(m.y));
    d.PointerMove(from);
    d.PointerDown(from);
    d.Step();
    // Three equal drag steps, t = 1/3, 2/3 and 1: from x 100 to 400 the pointer passes 200 and 300
    // and reaches 400 before the release.
    for (int i = 1; i <= 3; ++i) {
        float t = float(i) / 3;
        d.PointerMove({eng::Lerp(from.x, to.x, t), eng::Lerp(from.y, to.y, t)});
        d.Step();
    }
    d.PointerUp(to);
    d.Step();
    return d.RunUntilIdle();
}

bool PressOperation(GameDriver& d, const std::string& op) {
    for (auto* b : eng::UISystem::VisibleButtons())
        if (b->operation == op) {
            eng::UISystem::ScreenRect r;
            eng::UISystem::Layout(b->gameObject(), r);
            eng::Vec2 c{r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2};
            d.PointerMove(c);
            d.PointerDown(c);
            d.Step();
            d.PointerUp(c);
            d.Step();
            return true;
        }
    return false;
}

bool ClickOperation(GameDriver& d, const std::string& op) {
    if (!PressOperation(d, op)) return false;
    d.RunUntilIdle();
    return true;
}

bool AnswerScreens(GameDriver& d, bool takeContinue) {
    // A framework popup (the rate-us prompt of a long session) holds the screen: later, or a
    // tap beside it.
    auto* framework = Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
    if (framework && framework->IsPopupShowing())
        return ClickOperation(d, "RateUsLater") || ClickOperation(d, "RateUsClose") || ClickOperation(d, "PopupOverlay");
    UIPop* pop = d.popups();
    // The level-up popup can open over the continue offer; answer the top one first.
    if (pop && pop->IsOpen(Popup::LevelUp) && ClickOperation(d, "NextLevelCloseButtonLi")) return true;
    if (pop && pop->IsOpen(Popup::Continue)) {
        if (takeContinue) {
            GameDriver::SetAds(GameDriver::Rewarded::Complete);
            if (ClickOperation(d, "YesRewordWatch")) return true;
        }
        return ClickOperation(d, "NoContinuePop");
    }
    // The rate-us prompt can greet a new game; the bot says later.
    if (pop && pop->IsOpen(Popup::Rate) && ClickOperation(d, "ClosePopup")) return true;
    return ClickOperation(d, "OnBtnStart") || ClickOperation(d, "OnBtnReStart");
}

}  // namespace tools
