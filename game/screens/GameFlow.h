#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/screens/FlowTable.h"

class CoinsController;
class GameController;
class ScreenManager;
class UIPop;
namespace Corvane::Ads {
class PlaceholderAd;
}

// The one place that knows the moment the game is in and decides what the player may do: the
// screens, the popups, the coins and the board ask it before a button, a key, a drag, an ad's
// answer or the countdown's end acts (FlowTable holds the answers). It reads the keys that are
// not the board's (Escape, Enter on the title, T, M, H, a pad's Start) and arbitrates the back key once, for
// the game's popups and the framework's popup stack; an ad or the login panel holds every key
// while it is up. What the board announces at a moment the player cannot answer it (the
// continue offer, a level-up, while the game is left for the title or the level-up is still
// open) waits until they can; a popup of a game that ends or is left closes with it.
// Development builds log every change of moment as "flow: Playing -> Turn".
class GameFlow : public eng::Component {
public:
    eng::Ref<GameController> board;
    eng::Ref<ScreenManager> screens;
    eng::Ref<UIPop> popups;
    eng::Ref<CoinsController> coins;

    Moment moment() const { return moment_; }
    // What lies beneath the popup or overlay on top (the moment itself when there is none).
    Moment beneath() const { return beneath_; }
    // The table's answer now, the moment beneath the popup looked up where it says so.
    Answer AnswerFor(Action a);
    // Whether the action may act now. A refusal that clicks plays game sound 0.
    bool Allows(Action a);
    Keys KeysOwner();
    // The continue offer or a level-up waits for the player to come back or answer first.
    bool offerHeld() const { return offerHeld_; }
    int levelUpHeld() const { return heldLevel_; }
    // Empty when the screen state, the board state and what is on screen agree; otherwise what
    // does not (the monkey checks it every frame).
    std::string Disagreement();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "GameFlow"; }

private:
    void Refresh();
    Answer AnswerNow(Action a) const;  // from the moment as last refreshed
    Moment Base() const;
    Moment Observe(Moment& beneath) const;
    void TellBoard();
    void ReadKeys();
    void BackKey();
    void MenuKey();
    void CloseOverlay();
    void StackReachedTop();
    void LevelledUp(int level);
    void OpenLevelUp(int level);
    void ReleaseHeld();
    void CloseGamePopups();
    bool Away() const;
    Corvane::Ads::PlaceholderAd* Ad();
    bool AdOpen() const;
    bool LoginAsking() const;
    bool FrameworkPopupShowing() const;

    Moment moment_ = Moment::Title, beneath_ = Moment::Title;
    bool offerHeld_ = false;
    int heldLevel_ = 0;  // the stage of a level-up that waits, 0: none
    int heldGame_ = 0;   // the board's game they belong to
    bool logging_ = false;
    bool started_ = false;  // the scene's first frame has run: the screens hold their states
    int adLookup_ = 0;
    eng::Ref<Corvane::Ads::PlaceholderAd> ad_;
    std::vector<eng::Subscription> subscriptions_;
};
