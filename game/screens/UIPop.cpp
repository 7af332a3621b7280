/*
 * Opens, closes and dims a numbered set of popups and runs the countdown on one of them. A popup
 * is inactive, showing, or closing, when it is still active but its number sits in closing_.
 * OpenPopup and ClosePopup start tweens whose completions call CompleteOpenPopup and
 * CompleteClosePopup, so the running tween is killed before the opposite one starts. The order of
 * opening is kept in order_, and OneDim decides which backgrounds are drawn, both after a change
 * and in LateUpdate. Listeners follow along through opened, closed and countdownRanOut.
 */
#include "game/screens/UIPop.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Random.h"
#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"
#include "game/board/GameController.h"
#include "game/rows/Leveling.h"
#include "game/services/SoundManager.h"

const std::vector<std::string>& UIPop::Tips() {
    static const std::vector<std::string> tips = {
        "Combo can get bigger points than you think!",
        "Be careful with the stone blocks. Game over in a flash!",
        "Stone blocks are disappear after a two delete.",
        "There are four types of wooden blocks.",
        "If you're having fun, leave a review! Thank you so much.",
        "It's very helpful if you leave a review.",
        "Compare your ranking with your friends!",
    };
    return tips;
}

// With both flags false the two stone tips drop out and five remain. Those five mention neither
// word, so the list is never empty, and Tip_Text relies on that when it picks an index.
std::vector<std::string> UIPop::TipsFor(bool stones, bool bombs) {
    auto about = [](std::string tip, const char* word) {
        // Only the by-value copy is lowered, so the tip keeps its capitals on screen; the word
        // passed in must already be lower case.
        for (char& c : tip) c = char(std::tolower(static_cast<unsigned char>(c)));
        return tip.find(word) != std::string::npos;
    };
    std::vector<std::string> out;
    for (const std::string& tip : Tips())
        if ((stones || !about(tip, "stone")) && (bombs || !about(tip, "bomb"))) out.push_back(tip);
    return out;
}

namespace {
// An index out of range, such as the -1 of TopAsking, gives null just like an empty slot.
// ContinueNumbers is read through it too.
eng::GameObject* PopupAt(const std::vector<eng::Ref<eng::GameObject>>& list, int num) {
    return (num >= 0 && size_t(num) < list.size()) ? list[size_t(num)].get() : nullptr;
}
}  // namespace

void UIPop::Follow(GameController* board) {
    board_ = board;
    // Dropped before the null check, so a former board can no longer close popups here, even when
    // no new one follows.
    tutorialStarts_.Reset();
    if (!board) return;
    eng::Ref<UIPop> self(this);
    tutorialStarts_ = board->events.tutorialStarting.Subscribe([self] {
        if (self) self->CloseAllPopups();
    });
}

// Repeated every frame because a framework popup can appear or go without any call to this class.
void UIPop::LateUpdate() { OneDim(); }

void UIPop::OneDim() {
    auto* framework = Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
    const bool frameworkOnTop = framework && framework->IsPopupShowing();
    // The popup opened last is last among its siblings; one on its way out no longer counts.
    eng::GameObject* top = nullptr;
    for (int i = 0; i < int(PopupObjs.size()); ++i) {
        eng::GameObject* p = PopupObjs[size_t(i)].get();
        if (!p || !p->activeSelf() || !Showing(i)) continue;
        if (!top || p->siblingIndex() > top->siblingIndex()) top = p;
    }
    for (int i = 0; i < int(PopupObjs.size()); ++i) {
        eng::GameObject* p = PopupObjs[size_t(i)].get();
        auto* bg = p && p->activeSelf() ? p->Find("BG") : nullptr;
        auto* img = bg ? bg->GetComponent<eng::UIImage>() : nullptr;
        if (!img) continue;
        // A closing popup keeps its background so that its fade-out stays visible. With 1 and 3
        // open and 3 in front, only 3 is dimmed; once 3 starts closing, 1 becomes top and both are
        // drawn until 3 is put away.
        bool shown = !frameworkOnTop && (p == top || !Showing(i));
        if (img->enabled() != shown) img->setEnabled(shown);
    }
}

bool UIPop::IsOpen(int num) const {
    auto* p = PopupAt(PopupObjs, num);
    return p && p->activeSelf();
}

bool UIPop::Showing(int num) const {
    return IsOpen(num) && std::find(closing_.begin(), closing_.end(), num) == closing_.end();
}

bool UIPop::AsksSomething(int num) {
    return num != int(Popup::Info) && num != int(Popup::Settings) && num != int(Popup::Hello);
}

int UIPop::TopAsking() const {
    // Newest first. A closing popup stays in order_ until its animation ends, hence the Showing
    // test.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (AsksSomething(*it) && Showing(*it)) return *it;
    return -1;
}

std::vector<int> UIPop::OpenNumbers() const {
    std::vector<int> out;
    for (int i = 0; i < int(PopupObjs.size()); ++i)
        if (IsOpen(i)) out.push_back(i);
    return out;
}

void UIPop::OpenPopup(int num) {
    auto* p = PopupAt(PopupObjs, num);
    if (!p) return;
    if (auto* s = SoundManager::instance()) s->SystemSound(1);
    if (num == int(Popup::Menu) || num == int(Popup::Settings))
        if (auto* slider = p->Find("Inbox/SoundSlider"))
            if (auto* sl = slider->GetComponent<eng::Slider>()) sl->value = progress ? progress->get().volume : StoredVolume();
    if (num == int(Popup::Continue)) Tip_Text();
    auto* bg = p->Find("BG");
    auto* inbox = p->Find("Inbox");
    eng::UIImage* bgImage = bg ? bg->GetComponent<eng::UIImage>() : nullptr;
    // Opened again while it closes: the closing must not finish and put it away.
    if (inbox) eng::Tween::KillTarget(inbox->id());
    if (bgImage) eng::Tween::KillTarget(bgImage->id());
    // Must come before OneDim below, which would otherwise still treat a reopened popup as closing
    // and not let it be top.
    std::erase(closing_, num);
    std::erase(order_, num);
    order_.push_back(num);
    if (bgImage) bgImage->color.a = 0;
    if (inbox) inbox->transform().setLocalScale({0, 0, 1});
    // The popup opened last is drawn (and hit) above the others: last among its siblings.
    if (auto* parent = p->parent(); parent && parent->children().back() != p) {
        p->SetParent(nullptr);
        p->SetParent(parent);
    }
    p->SetActive(true);
    OneDim();
    // Sent before the animation starts: listeners find the popup active but its box still at zero
    // scale.
    opened(num);
    if (bgImage) eng::Tween::Fade(bgImage, 0.7f, {.duration = OpenSpeed, .ease = eng::Ease::OutBack});
    eng::Ref<UIPop> self(this);
    if (inbox)
        eng::Tween::Scale(inbox, {1, 1, 1},
                          {.duration = OpenSpeed, .ease = eng::Ease::OutBack, .onComplete = [self, num] {
                               if (auto* u = self.get()) u->CompleteOpenPopup(num);
                           }});
    else
        CompleteOpenPopup(num);
}

void UIPop::ClosePopup(int num) {
    auto* p = PopupAt(PopupObjs, num);
    if (!p) return;
    // The countdown belongs to its popup: closed, it must not decline the offer later on.
    if (num == int(Popup::Continue)) KillContinueCounter();
    auto* bg = p->Find("BG");
    auto* inbox = p->Find("Inbox");
    // Read before anything changes, so closed is sent once per closing. A second call during the
    // animation restarts the tween but neither adds the number to closing_ again nor notifies
    // again.
    const bool wasShowing = Showing(num);
    // With nothing to animate the popup is put away at once, since no tween would ever call the
    // completion.
    if (!p->activeSelf() || !inbox) {
        CompleteClosePopup(num);
        if (wasShowing) closed(num);
        return;
    }
    if (wasShowing) closing_.push_back(num);
    OneDim();
    // Answered while still opening: the opening must not finish, or its completion would start
    // the continue countdown on a popup that is already closed.
    eng::Tween::KillTarget(inbox->id());
    if (auto* img = bg ? bg->GetComponent<eng::UIImage>() : nullptr) {
        eng::Tween::KillTarget(img->id());
        eng::Tween::Fade(img, 0.0f, {.duration = CloseSpeed, .ease = eng::Ease::InBack});
    }
    eng::Ref<UIPop> self(this);
    eng::Tween::Scale(inbox, {0, 0, 1}, {.duration = CloseSpeed, .ease = eng::Ease::InBack, .onComplete = [self, num] {
                                             if (auto* u = self.get()) u->CompleteClosePopup(num);
                                         }});
    // Sent as the closing begins, not when it ends: IsOpen is still true here while Showing is
    // already false.
    if (wasShowing) closed(num);
}

// The same end state as ClosePopup without the animation. Both tweens are killed so that neither
// can go on changing a popup already put away.
void UIPop::HidePopup(int num) {
    auto* p = PopupAt(PopupObjs, num);
    if (!p) return;
    const bool wasShowing = Showing(num);
    if (num == int(Popup::Continue)) KillContinueCounter();
    if (auto* inbox = p->Find("Inbox")) {
        eng::Tween::KillTarget(inbox->id());
        inbox->transform().setLocalScale({0, 0, 1});
    }
    if (auto* bg = p->Find("BG"))
        if (auto* img = bg->GetComponent<eng::UIImage>()) {
            eng::Tween::KillTarget(img->id());
            img->color.a = 0;
        }
    CompleteClosePopup(num);
    if (wasShowing) closed(num);
}

void UIPop::CloseAllPopups() {
    for (int i = 0; i < int(PopupObjs.size()); ++i)
        if (IsOpen(i)) ClosePopup(i);
}

// The countdown waits for the opening to finish, so the animation takes nothing from the player's
// six seconds.
void UIPop::CompleteOpenPopup(int num) {
    if (num == int(Popup::Continue)) ContinueCounter();
}

void UIPop::CompleteClosePopup(int num) {
    if (auto* p = PopupAt(PopupObjs, num)) p->SetActive(false);
    std::erase(closing_, num);
    std::erase(order_, num);
    OneDim();
}

// One countdown at a time: a second one would decline the offer a second time.
void UIPop::ContinueCounter() {
    StopRoutine("ContinueCounterActive");
    StartRoutine("ContinueCounterActive", ContinueCounterActive());
}

void UIPop::KillContinueCounter() {
    StopRoutine("ContinueCounterActive");
    // -1 means that no countdown is running.
    countdown_ = -1;
}

// Counts 6 down to 1, one second each. A figure grows for 0.5 s and shrinks from 0.8 s to 1.0 s,
// just as the next one starts. A missing figure is skipped but its second still passes.
eng::Routine UIPop::ContinueCounterActive() {
    for (int k = 0; k < 6; ++k) {
        countdown_ = 6 - k;
        if (auto* fig = PopupAt(ContinueNumbers, k)) {
            // The shrink is queued now instead of from a completion callback: the same timing,
            // and nothing but the countdown itself is left waiting for the player.
            eng::Tween::Scale(fig, {1, 1, 1}, {.duration = 0.5f, .ease = eng::Ease::OutBack});
            eng::Tween::Scale(fig, {0, 0, 1}, {.duration = 0.2f, .delay = 0.5f + 0.3f});
        }
        co_await eng::Wait(1.0f);
    }
    // Cleared before the event, so listeners already see the countdown as over.
    countdown_ = -1;
    countdownRanOut();
}

void UIPop::CompleteNumber(eng::GameObject* target) {
    if (target) eng::Tween::Scale(target, {0, 0, 1}, {.duration = 0.2f, .delay = 0.3f});
}

// Breaks once at most, and a text without spaces comes back whole. "Stone blocks are disappear
// after a two delete." has 46 characters, so the middle is 23; the space at 26 is nearer than the
// one at 16, giving lines of 26 and 19. On a tie the earlier space wins.
std::string UIPop::TwoLines(const std::string& text, size_t longest) {
    if (text.size() <= longest) return text;
    // The space nearest the middle: two lines of about the same length.
    size_t mid = text.size() / 2, best = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' && (best == std::string::npos || (i > mid ? i - mid : mid - i) < (best > mid ? best - mid : mid - best)))
            best = i;
    if (best == std::string::npos) return text;
    return text.substr(0, best) + "\n" + text.substr(best + 1);
}

void UIPop::Tip_Text() {
    auto* p = PopupAt(PopupObjs, int(Popup::Continue));
    if (!p) return;
    const Leveling* rows = board_ ? board_->Level.get() : nullptr;
    // Without a board or its Level both flags are false, so the stone tips are left out.
    const auto tips = TipsFor(rows && rows->rows_stone_chance > 0, rows && rows->rows_bomb_chance > 0);
    // The longer tips take two lines to stay inside the panel.
    std::string tip = TwoLines(tips[size_t(eng::Random::Cosmetic().Range(0, int(tips.size())))], 34);
    if (auto* t = p->Find("Inbox/TextTip"))
        if (auto* text = t->GetComponent<eng::UIText>()) text->text = tip;
}

// Blocks a double click by disabling the button for half a second.
void UIPop::OnceClickProtector(eng::GameObject* obj) {
    if (!obj) return;
    if (auto* b = obj->GetComponent<eng::Button>()) b->interactable = false;
    StartRoutine(EnableLater(obj));
}

eng::Routine UIPop::EnableLater(eng::Ref<eng::GameObject> obj) {
    co_await eng::Wait(0.5f);
    // The object may have been destroyed during the wait, so the reference is tested again.
    if (obj)
        if (auto* b = obj->GetComponent<eng::Button>()) b->interactable = true;
}

void UIPop::OnClickSound(int index) {
    if (auto* s = SoundManager::instance()) s->SystemSound(index);
}

void UIPop::AppQuit() { eng::Platform::Quit(); }

void UIPop::DeclareFields(eng::FieldList& f) {
    f.Add("OpenSpeed", &OpenSpeed);
    f.Add("CloseSpeed", &CloseSpeed);
}
