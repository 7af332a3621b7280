#pragma once
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

class ScreenManager;

// The game's numbered popups (0..8): animated in and out; popup 2 counts the continue
// offer down and declines it when the player does not answer.
class UIPop : public eng::Component {
public:
    eng::Ref<ScreenManager> screen_manager;
    std::vector<eng::Ref<eng::GameObject>> PopupObjs;
    std::vector<eng::Ref<eng::GameObject>> ContinueNumbers;
    float OpenSpeed = 0.3f;
    float CloseSpeed = 0.25f;

    static const std::vector<std::string>& Tips();

    void OpenPopup(int num);
    void ClosePopup(int num);
    void CloseAllPopups();
    void CompleteOpenPopup(int num);
    void CompleteClosePopup(int num);
    void ContinueCounter();
    void KillContinueCounter();
    void CompleteNumber(eng::GameObject* target);
    void Tip_Text();
    void OnceClickProtector(eng::GameObject* obj);
    void OnClickSound(int index);
    void AppQuit();

    bool IsOpen(int num) const;
    std::vector<int> OpenNumbers() const;
    // The figure the countdown shows now (6..1), or -1 when it is not running.
    int countdownFigure() const { return IsRoutineRunning("ContinueCounterActive") ? countdown_ : -1; }
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "UIPop"; }

private:
    eng::Routine ContinueCounterActive();
    eng::Routine EnableLater(eng::Ref<eng::GameObject> obj);
    int countdown_ = -1;
};
