/*
 * Fills one page of the showcase with link buttons, login buttons, a note on click reports and an
 * outline of the safe area. BuildLinksPage only places objects and sets their components' fields;
 * opening a link or logging in is then left to the components on the buttons. It keeps no state,
 * and what it makes hangs from page.ui, so it goes when that object is destroyed.
 */
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "framework/popups/EmailUtil.h"
#include "framework/presentation/ScreenSafeAreaContainer.h"
#include "framework/remote/FacebookButtonLogin.h"
#include "framework/remote/OpenLinkButton.h"
#include "scenes/DemoParts.h"
#include "scenes/Ui.h"

// Links and login: link buttons (one of them refused), the social login buttons with their
// network check, the safe area, and the click tracker every button of the game carries.
namespace scenes::demo {
namespace {
using eng::Color;
using eng::GameObject;

// Button and caption are both anchored to the middle of the parent's top edge, so `pos` counts
// from there and a negative y goes down. DemoButton takes no anchor, which is why it is set
// afterwards. A button at x = -230 gets its caption at x = 220, level with it.
void Link(GameObject* parent, const std::string& name, const std::string& label, eng::Vec2 pos, const std::string& url,
          const std::string& shows) {
    eng::Button* b = DemoButton(parent, name, label, pos, {400, 90});
    auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    b->gameObject()->AddComponent<Corvane::UIGeneric::OpenLinkButton>()->url = url;
    Caption(parent, name + "Url", shows, {pos.x + 450, pos.y}, {470, 60}, 26, kMuted, {0.5f, 1})->align =
        eng::TextAlign::Left;
}

}  // namespace

void BuildLinksPage(const Page& page) {
    auto* links = Card(page.ui, "LinksCard", {0, -20}, {960, 600}, "Link buttons");
    Link(links, "BtnShowcasePrivacy", "PRIVACY", {-230, -130}, "https://corvane.example/marrowfen/privacy",
         "the privacy page");
    Link(links, "BtnShowcaseSupport", "SUPPORT MAIL", {-230, -250},
         Corvane::Popups::EmailUtil::MailtoUrl("support@corvane.example", "Marrowfen support", ""), "a mail to support");
    Link(links, "BtnShowcaseStore", "STORE PAGE", {-230, -370},
         "https://play.google.com/store/apps/details?id=com.corvane.marrowfen", "the game in the store");
    // Built like the other three: Link does not look at the address, so refusing it is up to
    // OpenLinkButton.
    Link(links, "BtnShowcaseRefused", "FTP LINK", {-230, -490}, "ftp://corvane.example/marrowfen",
         "refused: web and mail links only");

    // The links card starts at -20 and is 600 high, so it ends at -620; starting at -650 leaves a
    // gap of 30.
    auto* login = Card(page.ui, "LoginCard", {0, -650}, {960, 330}, "Social login");
    Caption(login, "About", "LOG IN checks the network first: without one a note\nsays so. Logged in, LOG OUT shows instead.",
            {0, -135}, {900, 100}, 32, kMuted, {0.5f, 1});
    // Both buttons share one place and size and would overlap if shown together; showing the right
    // one is up to their components.
    for (bool in : {true, false}) {
        eng::Button* b = DemoButton(login, in ? "BtnShowcaseLogin" : "BtnShowcaseLogout", in ? "LOG IN" : "LOG OUT",
                                    {0, 70}, {400, 100}, nullptr, Color::Rgb(0x3B5998));
        auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
        if (in) b->gameObject()->AddComponent<Corvane::Facebook::FacebookButtonLogin>();
        else b->gameObject()->AddComponent<Corvane::Facebook::FacebookButtonLogout>();
    }

    Caption(page.ui, "TrackerNote", "Every button of the game reports its clicks (pl_btn_click) by its name.", {0, 250},
            {1000, 50}, 30, kMuted, {0.5f, 0});
    // The screen's safe area, outlined (the whole window on a desktop).
    auto* safe = GameObject::Create("SafeAreaOutline", page.ui);
    safe->AddComponent<eng::RectTransform>()->fillWindow = true;
    safe->AddComponent<Corvane::UIGeneric::ScreenSafeAreaContainer>();
    ui::Image(safe, eng::Shapes::RoundedRect("demo-outline", 108, 192, 10, {0, 0, 0, 0}, kAccent, 2));
    Caption(page.ui, "SafeNote", "ScreenSafeAreaContainer: the outline is the screen's safe area", {0, 190}, {1000, 50},
            30, kMuted, {0.5f, 0});
}

}  // namespace scenes::demo
