#include "game/screens/ScreenManager.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/fields/Fields.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UI.h"
#include "game/progress/Entity.h"
#include "game/board/GameController.h"
#include "game/services/Global.h"
#include "game/services/SoundManager.h"
#include "framework/ads/IAdsManager.h"
#include "framework/core/ServiceLocator.h"
#include "game/screens/UIPop.h"

const char* ToString(SCREEN_EVENT_TYPE s) {
    switch (s) {
        case SCREEN_EVENT_TYPE::PLAY: return "PLAY";
        case SCREEN_EVENT_TYPE::NONE: return "NONE";
        case SCREEN_EVENT_TYPE::MAIN: return "MAIN";
    }
    return "NONE";
}

void ScreenManager::Follow(GameController* board) {
    game_manager = board;
    subscriptions_.clear();
    if (!board) return;
    eng::Ref<ScreenManager> self(this);
    subscriptions_.push_back(board->events.stackReachedTop.Subscribe([self] {
        if (self) self->OpenContinuePop();
    }));
    subscriptions_.push_back(board->events.gameEnded.Subscribe([self](int, bool newBest) {
        if (self) self->GameOver(newBest);
    }));
    subscriptions_.push_back(board->events.continued.Subscribe([self] {
        if (self) self->CURRENT_SCREEN = SCREEN_EVENT_TYPE::PLAY;
    }));
}

void ScreenManager::UsePopups(UIPop* popups) {
    Popup_manager = popups;
    countdown_.Reset();
    if (!popups) return;
    eng::Ref<ScreenManager> self(this);
    countdown_ = popups->countdownRanOut.Subscribe([self] {
        if (self) self->NoContinuePop();
    });
}

namespace {
// A missing ads manager means no ad, wherever one is asked for.
Corvane::Ads::IAdsManager* Ads() { return Corvane::ServiceLocator::Get<Corvane::Ads::IAdsManager>(true); }
}  // namespace

void ScreenManager::Start() {
    if (auto* ads = Ads(); ads && ads->IsBannerReady("StartGame")) ads->ShowBanner("StartGame");
    CURRENT_SCREEN = SCREEN_EVENT_TYPE::MAIN;
    ScreenChanger(0);
}

void ScreenManager::OnBtnStart() {
    if (CURRENT_SCREEN != SCREEN_EVENT_TYPE::MAIN) return;
    if (auto* s = SoundManager::instance()) s->GameSound(GameSound::Start);
    CURRENT_SCREEN = SCREEN_EVENT_TYPE::NONE;
    StartRoutine("OpenScreen", OpenScreen());
}

eng::Routine ScreenManager::OpenScreen() {
    co_await eng::Wait(OpenSpeed);  // the cover opening
    if (auto* c = Cover.get()) c->SetActive(false);
    ScreenChanger(0);
    if (auto* gm = game_manager.get()) gm->StartGame();
    CURRENT_SCREEN = SCREEN_EVENT_TYPE::PLAY;
}

void ScreenManager::OpenContinuePop() {
    CURRENT_SCREEN = SCREEN_EVENT_TYPE::NONE;
    if (auto* p = Popup_manager.get()) p->OpenPopup(Popup::Continue);
}

void ScreenManager::YesRewordWatch() {
    if (auto* p = Popup_manager.get()) p->KillContinueCounter();
    auto* ads = Ads();
    if (!ads || !ads->IsAnyRewardedReady("OnGameOver")) return;  // the offer stays open, its countdown stopped
    eng::Ref<ScreenManager> self(this);
    ads->ShowRewarded(
        "OnGameOver", "", [self] { if (self) self->YesContinuePop(); }, [self] { if (self) self->NoContinuePop(); });
}

void ScreenManager::YesContinuePop() {
    if (auto* p = Popup_manager.get()) {
        p->KillContinueCounter();
        p->ClosePopup(Popup::Continue);
    }
    eng::Ref<GameController> gm = game_manager;
    Invoke("DoContinueInvoke", 0.4f, [gm] { if (gm) gm->DoContinue(); });
}

void ScreenManager::NoContinuePop() {
    if (auto* ads = Ads(); ads && ads->IsAnyInterstitialReady("OnLevelUp", false)) ads->ShowInterstitial("OnLevelUp");
    if (auto* p = Popup_manager.get()) {
        p->KillContinueCounter();
        p->ClosePopup(Popup::Continue);
    }
    eng::Ref<GameController> gm = game_manager;
    Invoke("DoGameFinalInvoke", 0.4f, [gm] { if (gm) gm->GameFinal(); });
    if (auto* board = gm.get()) board->ResetStages();
    eng::Platform::Vibrate();
}

void ScreenManager::GameOver(bool new_flag) {
    Entity::EnsureLoaded();
    Entity::PlayCounter = eng::AddSaturated(Entity::PlayCounter, 1);
    Entity::StoreInt("PlayCounter", Entity::PlayCounter);
    if (auto* g = Global::instance()) {
        int n = Entity::PlayCounter;
        if (n >= 100 && n <= 104) g->RecordAchievement_achievement_thank_you();
        else if (n >= 500 && n <= 504) g->RecordAchievement_achievement_god_bless_you();
        else if (n >= 1000 && n <= 1004) g->RecordAchievement_achievement_we_love_you_so_much();
    }
    auto* sound = SoundManager::instance();
    if (sound) sound->GameSound(new_flag ? GameSound::NewRecord : GameSound::GameOver);
    ScreenChanger(new_flag ? 2 : 1);
    if (auto* c = Cover.get()) c->SetActive(true);
    CURRENT_SCREEN = SCREEN_EVENT_TYPE::NONE;
    StartRoutine("CloseScreen", CloseAfterGameOver(new_flag));
}

eng::Routine ScreenManager::CloseAfterGameOver(bool new_flag) {
    co_await eng::Wait(OpenSpeed);  // the cover closing
    auto label = [this](int panel, const char* name) -> eng::Ref<eng::UIText> {
        if (size_t(panel) >= ResultObjs.size() || !ResultObjs[size_t(panel)]) return {};
        auto* o = ResultObjs[size_t(panel)]->Find(name);
        return o ? o->GetComponent<eng::UIText>() : nullptr;
    };
    if (new_flag) {
        StartRoutine("BestCountTo", CountTo(label(2, "TextBest"), Entity::BestScore));
    } else {
        if (auto t = label(1, "TextBest")) t->text = std::to_string(Entity::BestScore);
        StartRoutine("CountTo", CountTo(label(1, "TextScore"), Entity::CurrentScore));
    }
    if (auto* gm = game_manager.get()) gm->ReSetGame(false);
    CURRENT_SCREEN = SCREEN_EVENT_TYPE::MAIN;
}

eng::Routine ScreenManager::CountTo(eng::Ref<eng::UIText> label, int target) {
    const float duration = 0.5f;
    float timer = 0;
    while (timer < duration) {
        if (label) label->text = std::to_string(int(eng::Lerp(0.0f, float(target), timer / duration)));
        co_await eng::Wait(0.03f);
        if (auto* s = SoundManager::instance()) s->GameSound(GameSound::CountTick);
        timer += eng::Time::deltaTime();
    }
    if (label) label->text = std::to_string(target);
}

void ScreenManager::ScreenChanger(int index) {
    shownPanel_ = index;
    for (size_t i = 0; i < ResultObjs.size(); ++i)
        if (ResultObjs[i]) ResultObjs[i]->SetActive(int(i) == index);
}

std::string ScreenManager::panel() const {
    if (shownPanel_ == 1) return "gameover";
    if (shownPanel_ == 2) return "newrecord";
    return "";
}

void ScreenManager::DeclareFields(eng::FieldList& f) { f.Add("OpenSpeed", &OpenSpeed); }
