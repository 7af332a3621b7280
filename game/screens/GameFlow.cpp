#include "game/screens/GameFlow.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/World.h"
#include "engine/ui/UI.h"
#include "framework/ads/PlaceholderAd.h"
#include "framework/core/ServiceLocator.h"
#include "framework/popups/PopupManager.h"
#include "framework/remote/FacebookManager.h"
#include "game/board/GameController.h"
#include "game/screens/CoinsController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/SoundManager.h"

namespace {
constexpr int kBackSound = 2;  // system sound of a popup closed by the back key
// The framework looks for its placeholder ad once a second while there is none (a window
// shows one; headless runs have it only when asked to).
constexpr int kAdLookupFrames = 60;

Corvane::Popups::PopupManager* FrameworkPopups() {
    return Corvane::ServiceLocator::Get<Corvane::Popups::PopupManager>(true);
}
sdk::facebook::LoginStandIn* Login() {
    auto* m = Corvane::ServiceLocator::Get<Corvane::Facebook::FacebookManager>(true);
    return m ? m->service.get() : nullptr;
}
}  // namespace

// ---- what is on screen ----------------------------------------------------------------------

Corvane::Ads::PlaceholderAd* GameFlow::Ad() {
    if (!ad_ && adLookup_-- <= 0) {
        ad_ = eng::World::FindObjectOfType<Corvane::Ads::PlaceholderAd>();
        adLookup_ = kAdLookupFrames;
    }
    return ad_.get();
}

bool GameFlow::AdOpen() const { return ad_ && ad_->open(); }

bool GameFlow::LoginAsking() const {
    auto* login = Login();
    return login && login->asking();
}

bool GameFlow::FrameworkPopupShowing() const {
    auto* pm = FrameworkPopups();
    return pm && pm->IsPopupShowing();
}

bool GameFlow::Away() const { return screens && screens->away(); }

// The moment beneath every popup and overlay: where the screens and the board stand.
Moment GameFlow::Base() const {
    const ScreenManager* sm = screens.get();
    const GameController* gc = board.get();
    if (!sm) return Moment::Title;
    switch (sm->CURRENT_SCREEN) {
        case SCREEN_EVENT_TYPE::MAIN: return sm->panel().empty() ? Moment::Title : Moment::Result;
        case SCREEN_EVENT_TYPE::NONE:
            if (sm->offerOpen()) return Moment::Offer;
            if (sm->IsInvoking("DoContinueInvoke") || sm->IsInvoking("DoGameFinalInvoke")) return Moment::Ending;
            if (gc && (gc->Sequence() == BoardSequence::Ending || gc->Sequence() == BoardSequence::Continuing))
                return Moment::Ending;
            return Moment::Cover;
        case SCREEN_EVENT_TYPE::PLAY: break;
    }
    if (!gc) return Moment::Playing;
    switch (gc->Sequence()) {
        case BoardSequence::Ending:
        case BoardSequence::Continuing: return Moment::Ending;
        case BoardSequence::Opening: return Moment::Opening;
        case BoardSequence::Turn:
        case BoardSequence::Restarting:
        case BoardSequence::TutorialEnd: return Moment::Turn;
        case BoardSequence::Magnet: return Moment::Magnet;
        case BoardSequence::None: break;
    }
    if (gc->CURRENT_STATE == GAME_EVENT_TYPE::PLAY) return gc->tutorial() ? Moment::Tutorial : Moment::Playing;
    return Moment::Opening;  // a board between two of its sequences
}

Moment GameFlow::Observe(Moment& beneath) const {
    beneath = Base();
    if (AdOpen()) return Moment::Ad;
    if (LoginAsking() || FrameworkPopupShowing()) return Moment::Overlay;
    int top = popups ? popups->TopAsking() : -1;
    if (top == int(Popup::Continue)) return Moment::Offer;
    if (top == int(Popup::LevelUp)) return Moment::LevelUp;
    if (top >= 0) return Moment::Question;
    return beneath;
}

void GameFlow::Refresh() {
    Moment under = beneath_;
    Moment now = Observe(under);
    beneath_ = under;
    if (now == moment_) return;
    if (logging_) eng::Log::Info(std::string("flow: ") + FlowTable::CodeName(moment_) + " -> " + FlowTable::CodeName(now));
    moment_ = now;
    TellBoard();
}

// ---- the answers -----------------------------------------------------------------------------

Answer GameFlow::AnswerFor(Action a) {
    Refresh();
    return AnswerNow(a);
}

Answer GameFlow::AnswerNow(Action a) const {
    Answer answer = FlowTable::Rule(moment_, a);
    if (answer == Answer::Beneath) answer = FlowTable::Rule(beneath_, a);
    return answer == Answer::Beneath ? Answer::No : answer;
}

bool GameFlow::Allows(Action a) {
    Answer answer = AnswerFor(a);
    if (answer == Answer::Click)
        if (auto* s = SoundManager::instance()) s->GameSound(GameSound::Refused);
    return answer == Answer::Yes;
}

Keys GameFlow::KeysOwner() {
    Refresh();
    if (moment_ == Moment::Ad) return Keys::Held;
    if (moment_ == Moment::Overlay) return Keys::Ring;
    bool popup = popups && !popups->OpenNumbers().empty();
    return popup && AnswerNow(Action::BoardKeys) != Answer::Yes ? Keys::Ring : Keys::Board;
}

// The board takes the pointer and its keys exactly when the table lets it.
void GameFlow::TellBoard() {
    GameController* gc = board.get();
    if (!gc) return;
    gc->SetInputBlocked(AnswerFor(Action::Drag) != Answer::Yes);
    gc->SetKeysBlocked(AnswerFor(Action::BoardKeys) != Answer::Yes);
}

// ---- life ------------------------------------------------------------------------------------

void GameFlow::Start() {
    started_ = true;
    logging_ = eng::Platform::device().developmentBuild;
    eng::Ref<GameFlow> self(this);
    if (GameController* gc = board.get()) {
        gc->allow = [self](BoardRequest r) {
            return !self || self->Allows(r == BoardRequest::Magnet ? Action::Magnet : Action::Hint);
        };
        subscriptions_.push_back(gc->events.stackReachedTop.Subscribe([self] {
            if (self) self->StackReachedTop();
        }));
        subscriptions_.push_back(gc->events.levelledUp.Subscribe([self](int level) {
            if (self) self->LevelledUp(level);
        }));
        subscriptions_.push_back(gc->events.stateChanged.Subscribe([self](GAME_EVENT_TYPE s) {
            if (!self) return;
            // The game as the player knew it ends: what was opened for it goes with it (the
            // level-up stays: it still pays).
            if (s == GAME_EVENT_TYPE::FINISH) self->CloseGamePopups();
            self->Refresh();
        }));
    }
    if (ScreenManager* sm = screens.get()) {
        sm->allowed = [self](Action a) { return !self || self->Allows(a); };
        sm->keys = [self] { return self ? self->KeysOwner() : Keys::Board; };
        subscriptions_.push_back(sm->ScreenChanged.Subscribe([self](SCREEN_EVENT_TYPE) {
            if (self) self->Refresh();
        }));
    }
    if (UIPop* pop = popups.get()) {
        auto refresh = [self](int) {
            if (self) self->Refresh();
        };
        subscriptions_.push_back(pop->opened.Subscribe(refresh));
        subscriptions_.push_back(pop->closed.Subscribe(refresh));
    }
    if (CoinsController* c = coins.get()) c->allowed = [self](Action a) { return !self || self->Allows(a); };
    // The back key is arbitrated here, once, for the framework's popups too.
    if (auto* pm = FrameworkPopups()) pm->BackKeyByPopups = false;
    Ad();
    moment_ = Observe(beneath_);
    TellBoard();
}

void GameFlow::OnDestroy() {
    subscriptions_.clear();
    if (auto* pm = FrameworkPopups()) pm->BackKeyByPopups = true;
}

void GameFlow::Update() {
    Ad();
    Refresh();
    ReleaseHeld();
    TellBoard();
    ReadKeys();
}

void GameFlow::ReadKeys() {
    using eng::Input;
    using eng::Key;
    if (Input::GetKeyUp(Key::Escape)) BackKey();
    if (moment_ == Moment::Ad) {
        // The ad has every key; Enter closes it once it may be closed, as Escape does.
        if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space))
            if (auto* ad = Ad(); ad && ad->mayClose()) ad->Close();
        for (int k = 0; k < int(Key::Count); ++k) Input::UseKeyDown(Key(k));
        return;
    }
    if (moment_ == Moment::Overlay) return;  // the focus ring has its buttons
    GameController* gc = board.get();
    bool held = gc && gc->drag().held();
    if (Input::GetKeyDown(Key::T) && Allows(Action::Help))
        if (auto* pop = popups.get()) pop->OpenPopup(Popup::Hello);
    if (Input::GetKeyDown(Key::M) && gc && !held) gc->Item_Magnetic();
    if (Input::GetKeyDown(Key::H) && gc && !held) gc->ShowHint();
    if (Input::GetKeyDown(Key::Menu) && !held) MenuKey();
    // Keyboard players start from the title, or again from a result panel, with Enter or Space.
    ScreenManager* sm = screens.get();
    // A button the focus ring chose on the title takes the key instead.
    if (sm && (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) && KeysOwner() == Keys::Board &&
        (moment_ == Moment::Title || moment_ == Moment::Result) && !eng::UISystem::FocusedButton())
        for (auto* o : {sm->BtnStart.get(), sm->ReBtnStart.get()})
            if (auto* b = o && o->activeInHierarchy() ? o->GetComponent<eng::Button>() : nullptr) {
                b->Click();
                Input::UseKeyDown(Key::Enter);
                Input::UseKeyDown(Key::Space);
                break;
            }
}

// ---- the back key ----------------------------------------------------------------------------

void GameFlow::CloseOverlay() {
    if (auto* login = Login(); login && login->asking()) {
        login->Answer(sdk::facebook::LoginStandIn::Reply::Cancel);
        return;
    }
    if (auto* pm = FrameworkPopups())
        if (auto* current = pm->GetCurrentPopup(); current && current->CloseByBackButton) current->Close();
}

void GameFlow::BackKey() {
    GameController* gc = board.get();
    if (gc && gc->TakesBackKey()) return;  // Escape put a bar taken with the keyboard back
    Refresh();
    if (moment_ == Moment::Ad) {
        if (auto* ad = Ad(); ad && ad->mayClose()) ad->Close();
        return;
    }
    if (moment_ == Moment::Overlay) {
        CloseOverlay();
        return;
    }
    if (AnswerNow(Action::BackKey) != Answer::Yes) return;
    UIPop* pop = popups.get();
    ScreenManager* sm = screens.get();
    if (!pop || !sm) return;
    // The first popup of these that is open closes; with none, the menu or the quit question.
    // One still closing takes the press as well, so a quick second press does not open the
    // menu or the question the first one just closed.
    static const std::vector<int> kInGame = {7, 1, 3, 0, 4, int(Popup::TutorialQuestion)};
    static const std::vector<int> kTitle = {7, 1, 3, 5, 6, int(Popup::Records), int(Popup::TutorialQuestion)};
    const bool title = sm->CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN;
    for (int n : title ? kTitle : kInGame)
        if (pop->IsOpen(n)) {
            if (!pop->Showing(n)) return;
            pop->ClosePopup(n);
            if (auto* s = SoundManager::instance()) s->SystemSound(kBackSound);
            return;
        }
    Moment m = moment_ == Moment::LevelUp ? beneath_ : moment_;
    if (m == Moment::Title || m == Moment::Result) pop->OpenPopup(Popup::Quit);
    else if (FlowTable::Rule(m, Action::Menu) == Answer::Yes) pop->OpenPopup(Popup::Menu);
}

// Start on a pad: the menu in a game, the settings on the title, and again to close it. It
// does nothing while another popup or a transition holds the screen.
void GameFlow::MenuKey() {
    UIPop* pop = popups.get();
    if (!pop || !Allows(Action::MenuKey)) return;
    Moment m = moment_ == Moment::Question ? beneath_ : moment_;
    Popup menu = m == Moment::Title || m == Moment::Result ? Popup::Settings : Popup::Menu;
    std::vector<int> open = pop->OpenNumbers();
    if (open.empty()) {
        pop->OpenPopup(menu);
    } else if (open.size() == 1 && open[0] == int(menu) && pop->Showing(menu)) {
        pop->ClosePopup(menu);
        if (auto* s = SoundManager::instance()) s->SystemSound(kBackSound);
    }
}

// ---- what the board announces ----------------------------------------------------------------

void GameFlow::StackReachedTop() {
    UIPop* pop = popups.get();
    if (Away() || (pop && pop->Showing(Popup::LevelUp))) {
        offerHeld_ = true;
        heldGame_ = board ? board->model().game : 0;
        return;
    }
    if (auto* sm = screens.get()) sm->OpenContinuePop();
}

void GameFlow::LevelledUp(int level) {
    if (Away()) {
        heldLevel_ = level;
        heldGame_ = board ? board->model().game : 0;
        return;
    }
    OpenLevelUp(level);
}

void GameFlow::OpenLevelUp(int level) {
    if (auto* pop = popups.get()) pop->OpenPopup(Popup::LevelUp);
    if (auto* c = coins.get()) c->OpenOffer(level);
}

// What waited is shown once the player is back in the game and nothing covers it.
void GameFlow::ReleaseHeld() {
    if (!offerHeld_ && heldLevel_ == 0) return;
    GameController* gc = board.get();
    ScreenManager* sm = screens.get();
    if (!gc || !sm || gc->model().game != heldGame_) {  // that game was thrown away
        offerHeld_ = false;
        heldLevel_ = 0;
        return;
    }
    if (Away() || sm->CURRENT_SCREEN != SCREEN_EVENT_TYPE::PLAY || moment_ == Moment::Ad || moment_ == Moment::Overlay)
        return;
    if (heldLevel_ > 0) {
        int level = heldLevel_;
        heldLevel_ = 0;
        OpenLevelUp(level);
        return;
    }
    if (popups && popups->Showing(Popup::LevelUp)) return;
    offerHeld_ = false;
    sm->OpenContinuePop();
}

void GameFlow::CloseGamePopups() {
    UIPop* pop = popups.get();
    if (!pop) return;
    for (int n : pop->OpenNumbers())
        if (n != int(Popup::LevelUp)) pop->ClosePopup(n);
}

// ---- the invariants --------------------------------------------------------------------------

std::string GameFlow::Disagreement() {
    ScreenManager* sm = screens.get();
    GameController* gc = board.get();
    UIPop* pop = popups.get();
    if (!sm || !gc || !pop || !started_) return "";
    Refresh();
    const char* state = ToString(gc->CURRENT_STATE);
    switch (sm->CURRENT_SCREEN) {
        case SCREEN_EVENT_TYPE::PLAY:
            if (!sm->coverOpen()) return "the screen is PLAY but the cover is not open";
            if (sm->away()) return "the screen is PLAY while the game is left for the title";
            break;
        case SCREEN_EVENT_TYPE::MAIN:
            if (!sm->coverClosed()) return "the screen is MAIN but the cover is not closed";
            if (!gc->inputBlocked()) return std::string("the title lets the board (") + state + ") take picks";
            for (Popup p : {Popup::BackToTitle, Popup::Continue, Popup::Menu, Popup::Hello})
                if (pop->Showing(p)) return "popup " + std::to_string(int(p)) + " of a game is open on the title";
            break;
        case SCREEN_EVENT_TYPE::NONE:
            if (!sm->transitioning() && !sm->offerOpen() && gc->Sequence() != BoardSequence::Ending &&
                gc->Sequence() != BoardSequence::Continuing)
                return std::string("the screen is NONE with nothing under way (board ") + state + ")";
            break;
    }
    if (gc->CURRENT_STATE == GAME_EVENT_TYPE::FINISH && !gc->IsRoutineRunning("EndAction") && !sm->offerOpen() &&
        !offerHeld_ && !sm->IsInvoking("DoContinueInvoke") && !sm->IsInvoking("DoGameFinalInvoke"))
        return "the board is FINISH with nothing to end or continue its game";
    if (offerHeld_ && gc->CURRENT_STATE != GAME_EVENT_TYPE::FINISH && gc->model().game == heldGame_)
        return std::string("a continue offer waits for a board in ") + state;
    return "";
}
