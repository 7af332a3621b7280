/*
 * Watches a running game for broken rules and tests whether it can be brought back to play.
 * FlowInvariants keeps its own books of games ended, magnets and coins from the game's events, and
 * each Check compares them with the board and the stored values. RecoveryProbe acts where the
 * invariants only look: each Step does at most one thing, mostly through QueuedInput, until a game
 * it started itself is playable. Both expect one call per frame, since their limits count calls.
 * Situation words the state of the game for the messages.
 */
#include "tools/Liveness.h"

#include <algorithm>
#include <map>

#include "engine/scene/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UI.h"
#include "framework/ads/PlaceholderAd.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "framework/popups/PopupManager.h"
#include "framework/remote/FacebookManager.h"
#include "game/daily/DailyGame.h"
#include "game/board/GameController.h"
#include "game/screens/CoinsController.h"
#include "game/screens/GameFlow.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "tools/GameDriver.h"

namespace tools {
namespace {

using T = eng::Input::Event::Type;

// A popup's closing lasts a fraction of a second; one still closing after this never will.
constexpr int kClosingFrames = 2 * 60;

// Accepts null, so callers can fetch the board and its flow first and test both together.
GameFlow* Flow(GameController* gc) { return gc ? gc->gameObject()->GetComponent<GameFlow>() : nullptr; }

Corvane::Ads::PlaceholderAd* Ad() {
    // Found again each time: a check may outlive the scene it found one in.
    return eng::World::FindObjectOfType<Corvane::Ads::PlaceholderAd>();
}

sdk::facebook::LoginStandIn* Login() {
    auto* m = Corvane::ServiceLocator::Get<Corvane::Facebook::FacebookManager>(true);
    return m ? m->service.get() : nullptr;
}

Corvane::Popups::PopupManager* FrameworkPopups() {
    return Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
}

// Who a clickable button belongs to: one of the game's popups, a framework popup, an overlay,
// or the screen beneath them all.
std::string OwnerOf(const eng::GameObject* button, const UIPop* pop) {
    // Climbs from the button to the root and stops at the first match, so a button inside nested
    // owners belongs to the innermost one. Without a UIPop the numbered popups cannot be
    // recognised, and only the other owners are.
    for (const eng::GameObject* o = button; o; o = o->parent()) {
        if (pop)
            for (size_t i = 0; i < pop->PopupObjs.size(); ++i)
                if (pop->PopupObjs[i].get() == o) return "popup " + std::to_string(i);
        if (o->GetComponent<Corvane::Popups::Popup>()) return "framework popup " + o->name();
        if (o->name() == "PlaceholderAd" || o->name() == "FacebookLoginPanel") return o->name();
    }
    return "the screen";
}

}  // namespace

// The flow, the board and the screen each hold a state of their own, and during a transition they
// can differ. Only when all of them say play, and input is not blocked, can the player really
// move.
bool Playable(GameDriver& d) {
    GameController* gc = d.game();
    GameFlow* flow = Flow(gc);
    ScreenManager* sm = d.screens();
    if (!gc || !flow || !sm) return false;
    Moment m = flow->moment();
    return (m == Moment::Playing || m == Moment::Tutorial) && gc->CURRENT_STATE == GAME_EVENT_TYPE::PLAY &&
           sm->CURRENT_SCREEN == SCREEN_EVENT_TYPE::PLAY && !gc->inputBlocked();
}

// Only reads, so it can be called in the middle of a check without disturbing the run. Things that
// are absent are left out, which keeps the line short in the ordinary case.
std::string Situation(GameDriver& d) {
    GameController* gc = d.game();
    GameFlow* flow = Flow(gc);
    ScreenManager* sm = d.screens();
    UIPop* pop = d.popups();
    if (!gc || !flow || !sm || !pop) return "no game scene";
    std::string s = std::string("moment ") + FlowTable::CodeName(flow->moment()) + " over " +
                    FlowTable::CodeName(flow->beneath()) + ", screen " + ToString(sm->CURRENT_SCREEN) + ", board " +
                    ToString(gc->CURRENT_STATE) + ", popups [";
    std::vector<int> open = pop->OpenNumbers();
    // Popup 2 showing and popup 5 open but not showing read as "2,5 closing".
    for (size_t i = 0; i < open.size(); ++i)
        s += (i ? "," : "") + std::to_string(open[i]) + (pop->Showing(open[i]) ? "" : " closing");
    s += "]";
    if (gc->drag().keyHeld()) s += ", a bar taken with the keys";
    if (gc->TakesBackKey()) s += ", the board takes the back key";
    if (eng::Input::GetMouseButton(0)) s += ", the pointer down";
    for (int b = 0; b < int(eng::PadButton::Count); ++b)
        if (eng::Input::GetPadButton(eng::PadButton(b))) s += ", pad button " + std::to_string(b) + " down";
    for (int k = 0; k < int(eng::Key::Count); ++k)
        if (eng::Input::GetKey(eng::Key(k))) s += ", key " + std::to_string(k) + " down";
    if (auto* pm = FrameworkPopups(); pm && pm->IsPopupShowing()) s += ", framework popup";
    if (auto* ad = Ad(); ad && ad->open()) s += ", an ad";
    if (auto* login = Login(); login && login->asking()) s += ", the login panel";
    if (flow->offerHeld()) s += ", offer held";
    if (sm->away()) s += ", left for the title";
    std::string buttons;
    for (eng::Button* b : eng::UISystem::VisibleButtons()) buttons += (buttons.empty() ? "" : ",") + b->operation;
    return s + ", buttons [" + buttons + "]";
}

// ---- the invariants --------------------------------------------------------------------------

void FlowInvariants::Attach(GameController* gc) {
    // Dropping the old subscriptions first keeps an event from being counted twice after a second
    // attach.
    subscriptions_.clear();
    // Packs the id into one number, the index in the low 32 bits and the generation above: index 5
    // of generation 2 gives 8589934597. Both halves are compared in Check, so a new board that
    // reuses an index is still seen as new.
    board_ = uint64_t(gc->id().index) | uint64_t(gc->id().generation) << 32;
    playCount_ = eng::Prefs::GetInt("PlayCounter", 0);
    ended_.clear();
    magnets_ = gc->magnets();
    subscriptions_.push_back(gc->events.gameEnded.Subscribe([this](int score, bool) { ended_.push_back(score); }));
    subscriptions_.push_back(gc->events.magnetsChanged.Subscribe([this](int delta) { magnets_ += delta; }));
    // The balance is read at the first Check after this, which overwrites whatever the events
    // below have added by then.
    coinsKnown_ = false;
    if (auto* m = Corvane::ServiceLocator::Get<Corvane::Currency::CurrencyManager>(true)) {
        // The event carries every currency, so the others are filtered out before they reach the
        // coin book.
        subscriptions_.push_back(m->BalanceIncreasedEvent.Subscribe([this](std::string currency, int value) {
            if (currency == CoinsController::kCurrency) coins_ += value;
        }));
        subscriptions_.push_back(m->BalanceDecreasedEvent.Subscribe([this](std::string currency, int value) {
            if (currency == CoinsController::kCurrency) coins_ -= value;
        }));
    }
}

// Returns the first broken rule as text, or an empty string when none is found or there is no
// board to check.
std::string FlowInvariants::Check(GameDriver& d) {
    GameController* gc = d.game();
    GameFlow* flow = Flow(gc);
    if (!gc || !flow) return "";
    // A new board starts new books, so a change of scene is not mistaken for lost coins or
    // magnets.
    if (gc->id().index != uint32_t(board_) || gc->id().generation != uint32_t(board_ >> 32)) Attach(gc);
    if (std::string v = flow->Disagreement(); !v.empty()) return v;

    std::map<std::string, std::string> owners;  // owner -> one of its buttons
    // One button is kept per owner, just enough to name it in the message. Two owners at once mean
    // that a click could reach something beneath what is on top.
    for (eng::Button* b : eng::UISystem::VisibleButtons()) owners[OwnerOf(b->gameObject(), d.popups())] = b->operation;
    if (owners.size() > 1) {
        std::string list;
        for (const auto& [owner, button] : owners) list += (list.empty() ? "" : " and ") + owner + " (" + button + ")";
        return "the buttons of " + list + " take clicks at once (" + Situation(d) + ")";
    }

    if (UIPop* pop = d.popups())
        for (int n = 0; n < kPopups && n < 16; ++n) {
            // Counts checks in a row, and goes back to 0 as soon as the popup shows or is closed.
            // With a limit of 120, the 121st check in a row reports it.
            closingFrames_[n] = pop->IsOpen(n) && !pop->Showing(n) ? closingFrames_[n] + 1 : 0;
            if (closingFrames_[n] > kClosingFrames)
                return "popup " + std::to_string(n) + " has been closing for 2 s (" + Situation(d) + ")";
        }

    // Each ended game must add exactly one: from 7, with two games ended since the last check,
    // only 9 passes.
    const int played = eng::Prefs::GetInt("PlayCounter", 0);
    if (played != playCount_ + int(ended_.size()))
        return "PlayCounter went from " + std::to_string(playCount_) + " to " + std::to_string(played) + " with " +
               std::to_string(ended_.size()) + " games ended";
    // Every score that ended since the last check must be covered by the stored best, not just the
    // latest one.
    const int best = eng::Prefs::GetInt("BestScore", 0);
    for (int score : ended_)
        if (best < score) return "a game ended with " + std::to_string(score) + " but BestScore is " + std::to_string(best);
    // The books move on only here, so after an earlier return the next check still measures from
    // the same start and reports the same fault.
    playCount_ = played;
    ended_.clear();

    ScreenManager* sm = d.screens();
    const bool daily = sm && sm->daily && sm->daily->active();
    // True both when the day's game begins and when it ends. Either way the hand and the stored
    // count part for a while, so the stored count is noted and handApart_ suspends their
    // comparison.
    if (daily != daily_) {
        daily_ = daily;
        storedMagnets_ = eng::Prefs::GetInt("MagnetCount", 0);
        handApart_ = true;
    }
    // The day's game takes a hand of its own as it starts, the run's hand comes back with the
    // next game after it: no event says so, the board takes them from the progress.
    if (handApart_ && !daily_ && gc->magnets() == eng::Prefs::GetInt("MagnetCount", 0)) {
        handApart_ = false;
        magnets_ = gc->magnets();
    }
    // While the hand is being swapped the book simply follows it. In the day's game, once the
    // opening is over and the board is in play, the events have to account for every change again.
    if (handApart_ && (!daily_ || gc->CURRENT_STATE != GAME_EVENT_TYPE::PLAY || gc->Sequence() == BoardSequence::Opening))
        magnets_ = gc->magnets();
    if (gc->magnets() < 0) return "the hand holds " + std::to_string(gc->magnets()) + " magnets";
    if (gc->magnets() != magnets_)
        return "the magnets went to " + std::to_string(gc->magnets()) + " where the gains and uses leave " + std::to_string(magnets_);
    const int stored = eng::Prefs::GetInt("MagnetCount", 0);
    // The day's game plays with its own magnets, so the stored count must stay where it was when
    // that game began.
    if (daily_ && stored != storedMagnets_)
        return "MagnetCount went from " + std::to_string(storedMagnets_) + " to " + std::to_string(stored) + " in the day's game";
    if (!handApart_ && stored != gc->magnets())
        return "MagnetCount holds " + std::to_string(stored) + ", the hand " + std::to_string(gc->magnets());

    auto* coins = gc->gameObject()->GetComponent<CoinsController>();
    // The coin rules come last, so a scene without this component has still passed all the others.
    if (!coins) return "";
    const int balance = coins->Balance();
    if (!coinsKnown_) {  // the balance the game scene starts from
        coins_ = balance;
        coinsKnown_ = true;
    }
    if (balance < 0) return "the coin balance is " + std::to_string(balance);
    // Every change has to arrive as an event. A payment of 50 from 200 must leave 150 in both the
    // book and the balance; a balance changed without its event is caught here.
    if (balance != coins_)
        return "the coins went to " + std::to_string(balance) + " where the payments and spending leave " + std::to_string(coins_);
    return "";
}

// ---- the probe -------------------------------------------------------------------------------

void QueuedInput::Press(eng::Key k) {
    // Down and up are separate batches, and Feed sends one batch per call, so the game sees the
    // key held for a frame.
    pending_.push_back({{T::KeyDown, {}, k}});
    pending_.push_back({{T::KeyUp, {}, k}});
}

void QueuedInput::PressPad(eng::PadButton b) {
    // The key count fills the key field as a value that is no key, so that the button can follow
    // it.
    pending_.push_back({{T::PadDown, {}, eng::Key::Count, b}});
    pending_.push_back({{T::PadUp, {}, eng::Key::Count, b}});
}

// False means nothing was queued, and the caller may try something else. Only visible buttons are
// searched, and the first with this operation decides, even if it has no layout.
bool QueuedInput::Click(const std::string& operation) {
    for (eng::Button* b : eng::UISystem::VisibleButtons())
        if (b->operation == operation) {
            eng::UISystem::ScreenRect r;
            if (!eng::UISystem::Layout(b->gameObject(), r)) return false;
            // The middle of the button: x 100 with width 50 gives 125. The move goes in the same
            // batch as the press, so the pointer is already there when it goes down.
            eng::Vec2 c{r.rect.x + r.rect.w / 2, r.rect.y + r.rect.h / 2};
            pending_.push_back({{T::PointerMove, c}, {T::PointerDown, c}});
            pending_.push_back({{T::PointerUp, c}});
            return true;
        }
    return false;
}

// True means a batch went out and this frame is taken; false means the queue was already empty.
bool QueuedInput::Feed() {
    if (pending_.empty()) return false;
    for (const auto& e : pending_.front()) eng::Input::Queue(e);
    pending_.pop_front();
    return true;
}

// Returns true once a game started by the probe is playable. The order is fixed: queued input goes
// out first, then held input is released, then success is tested, and only after the pause is a
// new action chosen.
bool RecoveryProbe::Step(GameDriver& d) {
    ++frames_;
    if (hands_.Feed()) return false;
    // A finger or a key the burst left down is let go first.
    if (eng::Input::GetMouseButton(0)) {
        // Released where the pointer already is, so letting go does not also drag it.
        eng::Input::PointerUp(eng::Input::mousePosition());
        return false;
    }
    // (The pad first: a held d-pad button or stick holds its key down too.)
    for (int b = 0; b < int(eng::PadButton::Count); ++b)
        if (eng::Input::GetPadButton(eng::PadButton(b))) {
            eng::Input::PadUp(eng::PadButton(b));
            return false;
        }
    if (eng::Input::padStick().x != 0 || eng::Input::padStick().y != 0) {
        eng::Input::PadStick({0, 0});
        return false;
    }
    for (int k = 0; k < int(eng::Key::Count); ++k)
        if (eng::Input::GetKey(eng::Key(k))) {
            eng::Input::KeyUp(eng::Key(k));
            return false;
        }
    // Being playable at the start is not enough: played_ demands that the probe has gone through
    // the title and started a game.
    if (played_ && Playable(d)) return true;
    if (wait_ > 0) {
        --wait_;
        return false;
    }
    // Ten calls pass between decisions, giving the game time to react. Calls that feed input or
    // release something return earlier and do not count down.
    wait_ = 10;
    GameController* gc = d.game();
    ScreenManager* sm = d.screens();
    UIPop* pop = d.popups();
    GameFlow* flow = Flow(gc);
    if (!gc || !sm || !pop || !flow) {
        hands_.Press(eng::Key::Escape);  // the showcase leads back to the game
        return false;
    }
    if (auto* ad = Ad(); ad && ad->open()) {
        // While the ad may not be closed yet nothing is pressed, and the probe looks again after
        // the pause.
        if (ad->mayClose()) hands_.Press(eng::Key::Escape);
        return false;
    }
    if (auto* login = Login(); login && login->asking()) {
        hands_.Press(eng::Key::Escape);
        return false;
    }
    if (auto* pm = FrameworkPopups(); pm && pm->IsPopupShowing()) {
        auto* current = pm->GetCurrentPopup();
        // A popup that ignores the back key is closed through its overlay instead; Escape alone
        // would leave the probe stuck on it.
        if (current && current->CloseByBackButton) hands_.Press(eng::Key::Escape);
        else hands_.Click("PopupOverlay");
        return false;
    }
    // What the game asks is answered; when its button is covered (the help opened over it),
    // the back key closes what covers it first.
    int top = pop->TopAsking();
    // When the click finds no button the condition is false and control falls through to the back
    // key below.
    if (top == int(Popup::Continue) && hands_.Click("NoContinuePop")) return false;
    if (top == int(Popup::LevelUp) && hands_.Click("NextLevelCloseButtonLi")) return false;
    // Answered with yes only before the probe has started its game; afterwards yes would leave
    // that game, so the back key closes the question.
    if (top == int(Popup::BackToTitle) && !played_ && hands_.Click("BtnBackYes")) return false;
    if (!pop->OpenNumbers().empty()) {
        // The back key closes the game's popups, one at a time, each once it has finished
        // opening or closing.
        bool moving = false;
        // A single popup that is not fully showing holds the key back for all of them, until a
        // later decision.
        for (int n : pop->OpenNumbers()) moving = moving || !pop->Showing(n);
        if (!moving) hands_.Press(eng::Key::Escape);
        return false;
    }
    if (sm->CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN) {
        // Whichever of the two buttons is visible is used. played_ is set when the click is
        // queued, before the game has started, so success still waits for Playable.
        if (hands_.Click("OnBtnStart") || hands_.Click("OnBtnReStart")) played_ = true;
        return false;
    }
    // In a game: back to the title first, as the player who got lost would.
    if (!played_ && sm->CURRENT_SCREEN == SCREEN_EVENT_TYPE::PLAY && flow->AnswerFor(Action::Back) == Answer::Yes)
        hands_.Click("BtnBack");
    return false;
}

}  // namespace tools
