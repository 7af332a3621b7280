#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/progress/PlayerProgress.h"

class UIPop;

// The game's rate-us popup (1) and the framework's rate-us promotion ask the same thing, so
// they answer as one: a rating or a no in either silences both for good ("IsRateUsAble" 100),
// and LATER in either (or closing one unanswered) keeps both quiet for `pauseDays` days
// ("RateUsPausedUntil").
class RatePrompts : public eng::Component {
public:
    eng::Ref<PlayerProgress> progress;
    eng::Ref<UIPop> popups;
    int pauseDays = 3;  // 1..365

    // Whether either prompt may ask now.
    bool MayAsk() const;
    void Rated();
    void Later();

    void Start() override;
    void OnDestroy() override;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "RatePrompts"; }

private:
    static int Today();
    int Pause() const;
    eng::Subscription answered_, closed_;
};
