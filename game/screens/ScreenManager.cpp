#include "game/screens/ScreenManager.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/fields/Fields.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UI.h"
#include "framework/ads/IAdsManager.h"
#include "framework/core/ServiceLocator.h"
#include "game/board/GameController.h"
#include "game/daily/DailyGame.h"
#include "game/records/GameRecords.h"
#include "game/screens/RatePrompts.h"
#include "game/screens/UIPop.h"
#include "game/services/Global.h"
#include "game/services/SoundManager.h"

const Progress& ScreenManager::Stored() const {
    static const Progress none;
    return progress ? progress->get() : none;
}

const char* ToString(SCREEN_EVENT_TYPE s) {
    switch (s) {
        case SCREEN_EVENT_TYPE::PLAY: return "PLAY";
        case SCREEN_EVENT_TYPE::NONE: return "NONE";
        case SCREEN_EVENT_TYPE::MAIN: return "MAIN";
    }
    return "NONE";
}

namespace {
// A missing ads manager means no ad, wherever one is asked for.
Corvane::Ads::IAdsManager* Ads() { return Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>(true); }

void PlayGameSound(int n) {
    if (auto* s = SoundManager::instance()) s->GameSound(n);
}

constexpr int kDailyPanel = 3;
constexpr int kSoundRestart = 9, kSoundStart = 10, kSoundCoverClose = 14;
constexpr float kButtonLock = 0.6f, kFlowDelay = 0.4f, kPressTime = 0.3f, kPressDepth = 5;
}  // namespace

void ScreenManager::Follow(GameController* board) {
    game_manager = board;
    subscriptions_.clear();
    if (!board) return;
    eng::Ref<ScreenManager> self(this);
    subscriptions_.push_back(board->events.gameEnded.Subscribe([self](int score, bool newBest) {
        if (!self) return;
        if (auto* d = self->daily.get(); d && d->active()) self->DailyOver(score);
        else self->GameOver(newBest);
    }));
    // A game left for the title during its continue goes on under the closed cover.
    subscriptions_.push_back(board->events.continued.Subscribe([self] {
        if (self && !self->away_) self->SetScreen(SCREEN_EVENT_TYPE::PLAY);
    }));
}

void ScreenManager::UsePopups(UIPop* popups) {
    Popup_manager = popups;
    countdown_.Reset();
    if (!popups) return;
    eng::Ref<ScreenManager> self(this);
    countdown_ = popups->countdownRanOut.Subscribe([self] {
        if (self && self->Allowed(Action::Countdown)) self->Decline();
    });
}

void ScreenManager::SetScreen(SCREEN_EVENT_TYPE s) {
    CURRENT_SCREEN = s;
    ScreenChanged.Invoke(s);
}

void ScreenManager::FollowDaily() {
    dailyBegun_.Reset();
    auto* d = daily.get();
    if (!d) return;
    eng::Ref<ScreenManager> self(this);
    dailyBegun_ = d->begun.Subscribe([self] {
        auto* sm = self.get();
        if (!sm) return;
        sm->LockButton(sm->BtnDaily.get());
        PlayGameSound(kSoundStart);
        sm->OpenScreen();
    });
}

void ScreenManager::Start() {
    FollowDaily();
    if (auto* ads = Ads(); ads && ads->IsBannerReady("StartGame")) ads->ShowBanner("StartGame");
    SetScreen(SCREEN_EVENT_TYPE::MAIN);
    ScreenChanger(0);
    SetIdle(true);
}

void ScreenManager::Update() {
    UpdateKeyboardFocus();
    // Press feedback of the play button: the engine's buttons only report clicks.
    auto* box = PlayButtonInBox.get();
    if (box && CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN && box->activeInHierarchy()) {
        if (eng::Input::GetMouseButtonDown(0)) {
            eng::UISystem::ScreenRect r;
            if (eng::UISystem::Layout(box, r) && r.rect.Contains(eng::Input::mousePosition())) StartButtonDown();
        }
    }
    if (pressed_ && eng::Input::GetMouseButtonUp(0)) StartButtonUp();
    UpdateWatchButton();
    UpdateDailyButton();
}

// Keyboard players reach every button: where the board has no use for the keys (a popup or an
// overlay holds the screen, as the flow says, or no game is under way: the title and its panels
// too), the arrows move a focus among the buttons that can be clicked and Enter or Space
// presses it; on a slider Left/Right move it. The first key only shows the focus, so nothing is
// pressed unseen; on the title it starts on PLAY, and Enter with no focus shown is still PLAY. A
// pointer press puts the focus away. The keys it used are hidden from the rest of the frame
// (the title's Enter, the board's).
void ScreenManager::UpdateKeyboardFocus() {
    using eng::Input;
    using eng::Key;
    Keys owner = keys ? keys() : Keys::Board;
    bool popup = owner == Keys::Ring;
    // The title and the result panels have buttons too: keyboard and pad players reach them.
    bool title = CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN && owner == Keys::Board;
    if ((!popup && !title) || Input::GetMouseButtonDown(0)) {
        eng::UISystem::ClearFocus();
        return;
    }
    eng::Vec2 dir{};
    if (Input::GetKeyDown(Key::Left)) dir = {-1, 0};
    else if (Input::GetKeyDown(Key::Right)) dir = {1, 0};
    else if (Input::GetKeyDown(Key::Up)) dir = {0, -1};
    else if (Input::GetKeyDown(Key::Down)) dir = {0, 1};
    bool press = Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space);
    bool moved = dir.x != 0 || dir.y != 0;
    if (!moved && !press) return;
    bool focused = eng::UISystem::FocusedButton() || eng::UISystem::FocusedSlider();
    if (!focused && !popup && press) return;  // Enter on the title with nothing chosen plays (Update)
    if (!focused && !popup) FocusPlayButton();
    else if (!focused) eng::UISystem::MoveFocus({});
    else if (dir.x != 0 && eng::UISystem::NudgeFocus(0.1f * dir.x)) {  // a slider: Left/Right move it
    } else if (moved) eng::UISystem::MoveFocus(dir);
    else eng::UISystem::PressFocus();
    for (Key k : {Key::Enter, Key::Space, Key::Left, Key::Right, Key::Up, Key::Down}) Input::UseKeyDown(k);
}

// The first key on the title chooses PLAY, the button the title is for.
void ScreenManager::FocusPlayButton() {
    for (auto* o : {BtnStart.get(), ReBtnStart.get()})
        if (auto* b = o && o->activeInHierarchy() ? o->GetComponent<eng::Button>() : nullptr)
            if (eng::UISystem::Focus(b)) return;
    eng::UISystem::MoveFocus({});
}

// CONTINUE plays a rewarded ad: it can be pressed only while one is loaded, and the ad may
// load or be used up while the offer is on screen.
void ScreenManager::UpdateWatchButton() {
    auto* pop = Popup_manager.get();
    if (!pop || !pop->IsOpen(Popup::Continue)) return;
    auto* p = pop->PopupObjs.size() > 2 ? pop->PopupObjs[2].get() : nullptr;
    auto* watch = p ? p->Find("Inbox/BtnWatch") : nullptr;
    auto* b = watch ? watch->GetComponent<eng::Button>() : nullptr;
    if (!b) return;
    auto* ads = Ads();
    bool ready = ads && ads->IsAnyRewardedReady("OnGameOver");
    // Button and tint are written when readiness changes, not in each frame.
    if (b->interactable == ready) return;
    b->interactable = ready;
    if (auto* img = watch->GetComponent<eng::UIImage>()) img->color = ready ? eng::Color{1, 1, 1, 1} : eng::Color{0.55f, 0.55f, 0.55f, 0.6f};
}

// DAILY cannot be pressed while a game waits under the cover (it would be lost): PLAY goes on
// with it, and once it has ended the day's game is there.
void ScreenManager::UpdateDailyButton() {
    auto* o = BtnDaily.get();
    auto* b = o ? o->GetComponent<eng::Button>() : nullptr;
    auto* gm = game_manager.get();
    if (!b || !gm || !b->enabled()) return;
    bool free = gm->model().pending.empty();
    if (b->interactable == free) return;
    b->interactable = free;
}

// ---- the cover -------------------------------------------------------------------------------

void ScreenManager::SetButtonsEnabled(bool on) {
    // This uses the enabled flag while LockButton uses interactable, so the timed unlock does not
    // undo a transition's disabling.
    for (auto* o : {BtnStart.get(), ReBtnStart.get()})
        if (o)
            if (auto* b = o->GetComponent<eng::Button>()) b->setEnabled(on);
}

void ScreenManager::SetIdle(bool on) {
    auto* box = PlayButtonInBox.get();
    if (!box) return;
    auto* anim = box->GetComponent<eng::Animator>();
    if (on) {
        if (anim) {
            anim->setEnabled(true);
            anim->Play("Idle");
        }
        return;
    }
    if (anim) anim->setEnabled(false);
    // The animator is off by now and may have stopped at any size, so the scale is put back to 1.
    box->transform().setLocalScale({1, 1, 1});
}

void ScreenManager::MoveCover(bool open, std::function<void()> done) {
    if (auto* c = Cover.get()) c->SetActive(true);
    const eng::Ease ease = open ? eng::Ease::InQuart : eng::Ease::OutExpo;
    struct Piece {
        eng::GameObject* obj;
        float to;
    };
    Piece pieces[] = {{CoverUp.get(), open ? CoverUpPosY_Max : CoverUpPosY_Min},
                      {CoverDown.get(), open ? CoverDownPosY_Max : CoverDownPosY_Min},
                      {PlayButtonOutBox.get(), open ? PlayButtonPosY_Max : PlayButtonPosY_Min}};
    // A movement replaces one still under way; its completion must not run as well.
    for (auto& p : pieces)
        if (p.obj) eng::Tween::KillTarget(p.obj->id());
    for (auto& p : pieces)
        if (p.obj && p.obj != PlayButtonOutBox.get())
            eng::Tween::MoveLocalY(p.obj, p.to, {.duration = OpenSpeed, .ease = ease});
    coverMoving_ = true;
    eng::Ref<ScreenManager> self(this);
    auto moved = [self, done = std::move(done)] {
        if (self) self->coverMoving_ = false;
        if (done) done();
    };
    if (auto* box = PlayButtonOutBox.get())
        eng::Tween::MoveLocalY(box, open ? PlayButtonPosY_Max : PlayButtonPosY_Min,
                               {.duration = OpenSpeed, .ease = ease, .onComplete = std::move(moved)});
    else
        moved();
}

void ScreenManager::OpenScreen() {
    // Stays in force until Opened enables the buttons again at the end of the movement.
    SetButtonsEnabled(false);
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    SetIdle(false);
    eng::Ref<ScreenManager> self(this);
    MoveCover(true, [self] { if (self) self->Opened(Opening::Game); });
}

void ScreenManager::OpenTutorialScreen() {
    PlayGameSound(kSoundStart);
    SetButtonsEnabled(false);
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    SetIdle(false);
    eng::Ref<ScreenManager> self(this);
    MoveCover(true, [self] { if (self) self->Opened(Opening::Tutorial); });
}

void ScreenManager::Opened(Opening what) {
    away_ = false;
    SetButtonsEnabled(true);
    ScreenChanger(0);
    if (auto* c = Cover.get()) c->SetActive(false);
    if (auto* gm = game_manager.get()) {
        if (what == Opening::Tutorial) gm->DoTutorial();
        else gm->StartGame();
    }
    SetScreen(SCREEN_EVENT_TYPE::PLAY);
}

void ScreenManager::OpenAtOnce() {
    for (auto* o : {CoverUp.get(), CoverDown.get(), PlayButtonOutBox.get()})
        if (o) eng::Tween::KillTarget(o->id());
    auto place = [](eng::GameObject* o, float y) {
        if (!o) return;
        auto p = o->transform().localPosition();
        o->transform().setLocalPosition({p.x, y, p.z});
    };
    place(CoverUp.get(), CoverUpPosY_Max);
    place(CoverDown.get(), CoverDownPosY_Max);
    place(PlayButtonOutBox.get(), PlayButtonPosY_Max);
    coverMoving_ = false;
    SetIdle(false);
    Opened(Opening::Game);
}

void ScreenManager::CloseScreen() {
    PlayGameSound(kSoundCoverClose);
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    eng::Ref<ScreenManager> self(this);
    MoveCover(false, [self] { if (self) self->Closed(); });
}

void ScreenManager::Closed() {
    SetIdle(true);
    // MAIN comes last: it makes the start buttons answer, which they should not do before the
    // cover is shut.
    SetScreen(SCREEN_EVENT_TYPE::MAIN);
}

// ---- the buttons -----------------------------------------------------------------------------

void ScreenManager::LockButton(eng::GameObject* obj) {
    if (!obj) return;
    if (auto* b = obj->GetComponent<eng::Button>()) b->interactable = false;
    StartRoutine(UnlockLater(obj));
}

eng::Routine ScreenManager::UnlockLater(eng::Ref<eng::GameObject> obj) {
    co_await eng::Wait(kButtonLock);
    if (obj)
        if (auto* b = obj->GetComponent<eng::Button>()) b->interactable = true;
}

void ScreenManager::OnBtnStart(eng::GameObject* obj) {
    if (!Allowed(Action::Play)) return;  // one transition at a time
    OnReview();
    LockButton(obj ? obj : BtnStart.get());
    PlayGameSound(kSoundStart);
    OpenScreen();
}

void ScreenManager::OnBtnReStart(eng::GameObject* obj) {
    if (!Allowed(Action::Play)) return;
    OnReview();
    LockButton(obj ? obj : ReBtnStart.get());
    PlayGameSound(kSoundRestart);
    OpenScreen();
}

void ScreenManager::OnBtnDaily(eng::GameObject* obj) {
    if (!Allowed(Action::Daily)) return;
    auto* d = daily.get();
    auto* gm = game_manager.get();
    if (CURRENT_SCREEN != SCREEN_EVENT_TYPE::MAIN || !d || (gm && !gm->model().pending.empty())) return;
    if (auto* p = Popup_manager.get(); p && !p->OpenNumbers().empty()) return;
    if (!d->Request()) return;
    (void)obj;
    // The title is left from now on; the cover opens as the day's game begins (next frame).
    SetButtonsEnabled(false);
    SetScreen(SCREEN_EVENT_TYPE::NONE);
}

void ScreenManager::OpenRecords() {
    if (!Allowed(Action::Records) || CURRENT_SCREEN != SCREEN_EVENT_TYPE::MAIN) return;
    if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::Records);
}

void ScreenManager::StartButtonDown() {
    auto* box = PlayButtonInBox.get();
    if (!box) return;
    pressed_ = true;
    // The idle animation must stop first, or it would work against the press movement on the same
    // object.
    SetIdle(false);
    eng::Tween::KillTarget(box->id());
    auto p = box->transform().localPosition();
    // Height 5 is the rest position that StartButtonUp returns to. Jumping there first gives each
    // press the full travel from 5 to 0, even if the last release was cut short.
    box->transform().setLocalPosition({p.x, kPressDepth, p.z});
    eng::Tween::MoveLocalY(box, 0, {.duration = kPressTime});
    eng::Tween::Scale(box, {0.94f, 0.94f, 1}, {.duration = kPressTime * 0.5f});
}

void ScreenManager::StartButtonUp() {
    pressed_ = false;
    auto* box = PlayButtonInBox.get();
    if (!box) return;
    // Ends both the movement and the shrinking begun by StartButtonDown; otherwise the scale could
    // still run to 0.94 after being reset.
    eng::Tween::KillTarget(box->id());
    box->transform().setLocalScale({1, 1, 1});
    eng::Tween::MoveLocalY(box, kPressDepth, {.duration = kPressTime});
    SetIdle(true);
}

void ScreenManager::OnTutorial() {
    if (!Allowed(Action::Tutorial)) return;
    auto* gm = game_manager.get();
    if (gm && gm->GameUnderWay()) {
        // The tutorial would throw the game under way away: the player says so first.
        if (auto* pop = Popup_manager.get()) {
            for (Popup p : {Popup::Info, Popup::Menu, Popup::Settings}) pop->ClosePopup(p);
            pop->OpenPopup(Popup::TutorialQuestion);
        }
        return;
    }
    StartTutorial();
}

void ScreenManager::OnTutorialYes() {
    if (!Allowed(Action::TutorialYes)) return;
    if (auto* pop = Popup_manager.get()) pop->ClosePopup(Popup::TutorialQuestion);
    StartTutorial();
}

void ScreenManager::StartTutorial() {
    auto* pop = Popup_manager.get();
    if (CURRENT_SCREEN == SCREEN_EVENT_TYPE::PLAY) {
        if (pop) {
            pop->ClosePopup(Popup::Info);
            pop->ClosePopup(Popup::Menu);
        }
        if (auto* d = daily.get()) d->Leave();
        if (auto* gm = game_manager.get()) gm->DoTutorial();
    } else if (CURRENT_SCREEN == SCREEN_EVENT_TYPE::MAIN) {
        SetButtonsEnabled(false);
        if (pop) {
            pop->ClosePopup(Popup::Info);
            pop->ClosePopup(Popup::Settings);
        }
        // The title is left from now on: a second press or the back key must not act again
        // during the delay.
        SetScreen(SCREEN_EVENT_TYPE::NONE);
        eng::Ref<ScreenManager> self(this);
        Invoke("OpenTutorialScreen", kFlowDelay, [self] { if (self) self->OpenTutorialScreen(); });
    }
}

void ScreenManager::BtnBack() {
    if (!Allowed(Action::Back)) return;
    if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::BackToTitle);
}

void ScreenManager::OpenMenu() {
    if (!Allowed(Action::Menu)) return;
    if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::Menu);
}

void ScreenManager::OpenSettings() {
    if (!Allowed(Action::Settings)) return;
    if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::Settings);
}

void ScreenManager::ClosePopupButton(int num) {
    if (!Allowed(Action::Close)) return;
    if (auto* p = Popup_manager.get()) p->ClosePopup(num);
}

void ScreenManager::BtnQuit() {
    if (!Allowed(Action::Quit)) return;
    if (auto* gm = game_manager.get()) gm->KeepBest();
    if (auto* p = Popup_manager.get()) p->AppQuit();
}

// Every popup of the game that is left or thrown away goes with it; the level-up stays, since
// it still pays.
void ScreenManager::CloseGamePopups() {
    auto* pop = Popup_manager.get();
    if (!pop) return;
    for (int n : pop->OpenNumbers())
        if (n != int(Popup::LevelUp)) pop->ClosePopup(n);
}

void ScreenManager::FadeTutorialCovers() {
    auto* gm = game_manager.get();
    if (!gm) return;
    for (auto& cover : gm->tutorialDirector.UI_Tutorial_Cover)
        if (cover)
            if (auto* g = cover->GetComponent<eng::AlphaGroup>()) eng::Tween::Fade(g, 0, {.duration = 0.2f});
}

void ScreenManager::LeaveGame() {
    away_ = true;
    // The day's game is one sitting: left, it ends, and nothing waits under the cover.
    if (auto* d = daily.get()) d->Leave();
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    ScreenChanger(0);
    CloseGamePopups();
    // The player saw the score: a best it beat is kept, whatever becomes of the game.
    if (auto* gm = game_manager.get()) gm->KeepBest();
    eng::Ref<ScreenManager> self(this);
    Invoke("CloseScreen", kFlowDelay, [self] { if (self) self->CloseScreen(); });
}

void ScreenManager::BtnBackYes() {
    // Leaving takes the screen out of PLAY at once: a second tap finds the flow elsewhere.
    if (!Allowed(Action::BackYes) || CURRENT_SCREEN != SCREEN_EVENT_TYPE::PLAY) return;
    LeaveGame();
}

void ScreenManager::BtnHome() {
    if (!Allowed(Action::Home) || CURRENT_SCREEN != SCREEN_EVENT_TYPE::PLAY) return;
    FadeTutorialCovers();
    LeaveGame();
}

void ScreenManager::BtnReStart() {
    if (!Allowed(Action::Restart) || CURRENT_SCREEN != SCREEN_EVENT_TYPE::PLAY) return;
    auto* gm = game_manager.get();
    if (gm && gm->IsRoutineRunning("ReStartAction")) return;  // a second tap while the menu closes
    FadeTutorialCovers();
    CloseGamePopups();
    if (auto* d = daily.get()) d->Restarted();
    if (gm) gm->ReStart();
}

// ---- the continue offer ----------------------------------------------------------------------

void ScreenManager::OpenContinuePop() {
    // Set before the popup opens, so an answer that arrives at once is still accepted.
    offerOpen_ = true;
    // NONE also keeps BackKey from closing the offer without an answer.
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::Continue);
}

void ScreenManager::YesRewordWatch() {
    if (!offerOpen_ || !Allowed(Action::Continue)) return;
    if (auto* p = Popup_manager.get()) p->KillContinueCounter();
    auto* ads = Ads();
    if (!ads || !ads->IsAnyRewardedReady("OnGameOver")) return;  // the offer stays open, its countdown stopped
    eng::Ref<ScreenManager> self(this);
    // Once the ad is up the offer has had its answer, whatever the ad's end: it goes at once
    // under the ad, so it does not show again, empty, while the ad's answer comes in.
    adStarted_ = ads->RewardStarted.Subscribe([self](std::string placement) {
        auto* sm = self.get();
        if (!sm || !sm->offerOpen_ || placement != "OnGameOver") return;
        if (auto* p = sm->Popup_manager.get()) p->HidePopup(Popup::Continue);
    });
    ads->ShowRewarded(
        "OnGameOver", "", [self] { if (self) self->YesContinuePop(); }, [self] { if (self) self->NoContinuePop(); });
}

// The offer takes one answer: the countdown's end, the decline button and the ad's callback
// can all arrive, and a second answer would count or end the game twice.
void ScreenManager::YesContinuePop() {
    if (!Allowed(Action::OfferAdAnswer)) return;
    Accept();
}

void ScreenManager::NoContinuePop() {
    if (!Allowed(Action::NoThanks) && !Allowed(Action::OfferAdAnswer)) return;
    Decline();
}

void ScreenManager::Accept() {
    if (!offerOpen_) return;
    offerOpen_ = false;
    if (auto* p = Popup_manager.get()) {
        p->KillContinueCounter();
        p->ClosePopup(Popup::Continue);
    }
    eng::Ref<GameController> gm = game_manager;
    Invoke("DoContinueInvoke", kFlowDelay, [gm] { if (gm) gm->DoContinue(); });
}

void ScreenManager::Decline() {
    if (!offerOpen_) return;
    offerOpen_ = false;
    if (auto* ads = Ads(); ads && ads->IsAnyInterstitialReady("OnLevelUp", false)) ads->ShowInterstitial("OnLevelUp");
    if (auto* p = Popup_manager.get()) {
        p->KillContinueCounter();
        p->ClosePopup(Popup::Continue);
    }
    eng::Ref<GameController> gm = game_manager;
    Invoke("DoGameFinalInvoke", kFlowDelay, [gm] { if (gm) gm->GameFinal(); });
    // The board stores the new stages and shows them through its events.
    if (auto* board = gm.get()) board->ResetStages();
    eng::Platform::Vibrate();
}

// ---- the result panels -----------------------------------------------------------------------

void ScreenManager::GameOver(bool new_flag) {
    int played = 0;
    if (progress) progress->Change([&played](Progress& p) { played = p.playCount = eng::AddSaturated(p.playCount, 1); });
    if (auto* g = Global::instance())
        if (Achievement a = BoardRules::PlayCountAchievement(played); a != BoardRules::kNoAchievement) g->RecordAchievement(a);
    if (new_flag) {
        PlayGameSound(int(GameSound::NewRecord));
        if (auto t = PanelText(2, "TextBest")) t->text = "0";
        ScreenChanger(2);
    } else {
        PlayGameSound(int(GameSound::GameOver));
        if (auto t = PanelText(1, "TextBest")) t->text = "0";
        if (auto t = PanelText(1, "TextScore")) t->text = "0";
        ScreenChanger(1);
    }
    CloseAfterGameOver(new_flag);
}

void ScreenManager::DailyOver(int score) {
    int played = 0;
    if (progress) progress->Change([&played](Progress& p) { played = p.playCount = eng::AddSaturated(p.playCount, 1); });
    if (auto* g = Global::instance())
        if (Achievement a = BoardRules::PlayCountAchievement(played); a != BoardRules::kNoAchievement) g->RecordAchievement(a);
    PlayGameSound(int(GameSound::GameOver));
    if (auto t = PanelText(kDailyPanel, "TextScore")) t->text = "0";
    ScreenChanger(kDailyPanel);
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    eng::Ref<ScreenManager> self(this);
    MoveCover(false, [self, score] {
        auto* sm = self.get();
        if (!sm) return;
        sm->StopRoutine("CountTo");
        sm->StartRoutine("CountTo", sm->CountTo(sm->PanelText(kDailyPanel, "TextScore"), score));
        sm->SetIdle(true);
        if (auto* gm = sm->game_manager.get()) gm->ReSetGame(false);
        sm->SetScreen(SCREEN_EVENT_TYPE::MAIN);
    });
}

void ScreenManager::CloseAfterGameOver(bool new_flag) {
    SetScreen(SCREEN_EVENT_TYPE::NONE);
    eng::Ref<ScreenManager> self(this);
    // The count starts before ReSetGame and gets its target by value, so nothing the reset does to
    // the scores can alter it. Resetting here also keeps the board unchanged until the cover hides
    // it.
    MoveCover(false, [self, new_flag] {
        auto* sm = self.get();
        if (!sm) return;
        if (new_flag) sm->BestScoreCountTo();
        else sm->ScoreCountTo();
        sm->SetIdle(true);
        if (auto* gm = sm->game_manager.get()) gm->ReSetGame(false);
        sm->SetScreen(SCREEN_EVENT_TYPE::MAIN);
    });
}

eng::Ref<eng::UIText> ScreenManager::PanelText(int panel, const char* name) const {
    // A negative panel becomes a huge size_t and fails the same test as one past the end. Callers
    // get an empty reference and must check it.
    if (size_t(panel) >= ResultObjs.size() || !ResultObjs[size_t(panel)]) return {};
    auto* o = ResultObjs[size_t(panel)]->Find(name);
    return o ? o->GetComponent<eng::UIText>() : nullptr;
}

void ScreenManager::ScoreCountTo() {
    const Progress p = Stored();
    if (auto t = PanelText(1, "TextBest")) t->text = std::to_string(p.best);
    StopRoutine("CountTo");
    StartRoutine("CountTo", CountTo(PanelText(1, "TextScore"), p.score));
}

void ScreenManager::BestScoreCountTo() {
    StopRoutine("BestCountTo");
    StartRoutine("BestCountTo", CountTo(PanelText(2, "TextBest"), Stored().best));
}

eng::Routine ScreenManager::CountTo(eng::Ref<eng::UIText> label, int target) {
    const float duration = 0.5f;
    float timer = 0;
    while (timer < duration) {
        // The shown value follows the share of time passed: a target of 200 with the timer at 0.25
        // shows 100.
        if (label) label->text = std::to_string(int(eng::Lerp(0.0f, float(target), timer / duration)));
        co_await eng::Wait(0.03f);
        PlayGameSound(int(GameSound::CountTick));
        timer += eng::Time::deltaTime();
    }
    // The loop ends without showing the target itself, and a float cannot hold every integer above
    // 16777216, so the exact number is written from the int.
    if (label) label->text = std::to_string(target);
}

void ScreenManager::ScreenChanger(int index) {
    // Remembered for panel(). An index outside ResultObjs hides all panels, and any index but 0
    // brings up the restart button.
    shownPanel_ = index;
    for (size_t i = 0; i < ResultObjs.size(); ++i)
        if (ResultObjs[i]) ResultObjs[i]->SetActive(int(i) == index);
    if (auto* b = BtnStart.get()) b->SetActive(index == 0);
    if (auto* b = ReBtnStart.get()) b->SetActive(index != 0);
}

std::string ScreenManager::panel() const {
    if (shownPanel_ == 1) return "gameover";
    if (shownPanel_ == 2) return "newrecord";
    if (shownPanel_ == kDailyPanel) return "daily";
    return "";
}

// ---- rate-us and the store -------------------------------------------------------------------

bool ScreenManager::coverOpen() const {
    const eng::GameObject* c = Cover.get();
    return !coverMoving_ && (!c || !c->activeSelf());
}

bool ScreenManager::coverClosed() const {
    if (coverMoving_) return false;
    const eng::GameObject* up = CoverUp.get();
    return (!Cover || Cover->activeSelf()) && (!up || std::abs(up->transform().localPosition().y - CoverUpPosY_Min) < 1);
}

bool ScreenManager::transitioning() const {
    if (coverMoving_) return true;
    // DAILY was pressed: the day's game begins, and the cover opens, in the next frame.
    if (auto* d = daily.get(); d && d->requested()) return true;
    for (const char* step : {"CloseScreen", "OpenTutorialScreen", "DoContinueInvoke", "DoGameFinalInvoke"})
        if (IsInvoking(step)) return true;
    return false;
}

bool ScreenManager::OnReview() {
    const Progress& p = Stored();
    int n = p.playCount;
    bool due = n == 5 || n == 10 || n == 20 || n == 30;
    // Either rate-us prompt answered (or put off) keeps this one quiet too.
    bool mayAsk = p.rateUs < 1 && (!rating || rating->MayAsk());
    if (mayAsk && p.tutorial != 0 && due) {
        if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::Rate);
        return false;
    }
    return true;
}

void ScreenManager::OnGoMarket() {
    if (!Allowed(Action::Rate)) return;
    if (progress) progress->Change([](Progress& p) { p.rateUs = 100; });
    if (auto* p = Popup_manager.get()) p->ClosePopup(Popup::Rate);
    if (auto* g = Global::instance()) g->go_market();
}

void ScreenManager::DeclareFields(eng::FieldList& f) {
    // MoveCover reads these values at each call, so a changed one takes effect with the next
    // movement.
    f.Add("OpenSpeed", &OpenSpeed);
    f.Add("CoverUpPosY_Min", &CoverUpPosY_Min);
    f.Add("CoverDownPosY_Min", &CoverDownPosY_Min);
    f.Add("CoverUpPosY_Max", &CoverUpPosY_Max);
    f.Add("CoverDownPosY_Max", &CoverDownPosY_Max);
    f.Add("PlayButtonPosY_Min", &PlayButtonPosY_Min);
    f.Add("PlayButtonPosY_Max", &PlayButtonPosY_Max);
}
