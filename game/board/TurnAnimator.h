#pragma once
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "game/board/TurnReport.h"

class BoardView;
class Leveling;
class MagnetItem;
class ScoreDisplay;

// The turn as the player sees it: walks a report step by step and animates each with the waits
// and sounds the game has always had (falls of 0.3 s, a deletion's 0.3 s, a bomb's 0.7 s fuse,
// rises of 0.3 s). The routines keep their names and run on the owner, so waiting for the
// board means waiting for them. The model changed when the report was made; the view's bars
// follow it at once (new rows are made hidden, removed bars wait among the leaving ones), and
// only their places and looks are animated here, from what the steps say.
class TurnAnimator {
public:
    TurnAnimator(eng::Component& owner, BoardView& view, ScoreDisplay& score, MagnetItem& magnet)
        : owner_(owner), view_(view), score_(score), magnet_(magnet) {}

    // Scene references.
    eng::Ref<eng::Animator> camera_animator;
    std::vector<eng::SpritePtr> Hard_image_second;
    eng::Ref<eng::GameObject> UI_WarningArea;
    eng::Curve anicurve = eng::Curve::EaseInOut();

    // Told as a walk reaches a bar's experience (the level-up among it) and an achievement.
    std::function<void(const BoardRules::Gain&, int magnetsShown)> gained;
    std::function<void(Achievement)> reached;

    struct Setup {
        bool practice = false;  // the tutorial's points: never shown as a best
        int storedBest = 0;     // the best the score label counts past
        bool opening = false;   // a game's first rows: rows they clear get a caption saying so
    };
    // One report being shown: where its walk stands. Each sequence walks its own, so two that
    // overlap (a magnet pressed during the opening) never take each other's steps.
    struct Walk {
        BoardRules::TurnReport report;
        size_t next = 0;
        Setup setup;
        int magnets = 0;          // the count the magnet button shows
        int deleted = 0;          // rows of the latest deletion pass
        bool refilled = false;    // the latest refill check raised rows
        template <class T>
        const T* Peek() const {
            return next < report.steps.size() ? std::get_if<T>(&report.steps[next]) : nullptr;
        }
        // The next step when it is of kind T (nothing is taken otherwise).
        template <class T>
        const T* Take() {
            const T* step = Peek<T>();
            if (step) ++next;
            return step;
        }
    };
    using WalkPtr = std::shared_ptr<Walk>;
    // A report to show from its first step; `magnets` is what the model holds now. The view's
    // bars follow the model at once.
    WalkPtr Begin(BoardRules::TurnReport report, const Setup& setup, int magnets, const Leveling* pictures);
    void HideWarning();

    // The walk's routines: each takes its steps from the walk.
    eng::Routine DeleteRowAgain(WalkPtr w);  // one settle loop: falls and deletions until a pass deletes nothing
    eng::Routine HurdleUpdate(WalkPtr w);    // one rise
    eng::Routine AllClearAgain(WalkPtr w);   // the refill
    eng::Routine WarningCheck(WalkPtr w);
    eng::Routine EndCheck(WalkPtr w);
    // A milestone's magnets: the count and the button's spring.
    eng::Routine Item_Get_Magnetic_Act(WalkPtr w, int add_num);

    // Colliders off (and, for the game's end, every bar opaque again); the bars in throw-off
    // order, with the leaving bars that still stand.
    std::vector<eng::Ref<eng::GameObject>> DisarmBoard(const BoardRules::Model& model, bool solid);
    eng::Routine ThrowOffOneByOne(std::vector<eng::Ref<eng::GameObject>> list);
    // Game sound 1 or 2, as bars break.
    static void BurstSound();

private:
    eng::Routine BlockDownSetup(WalkPtr w);
    eng::Routine DeleteRow(WalkPtr w);
    eng::Routine HurdleRowsUp(BoardRules::Rose rise);
    eng::Routine MoveAllRowsUp(std::vector<int> pushedOut, std::vector<BoardRules::Rose::At> onGrid);
    eng::Routine AllClearHurdleUpdate(WalkPtr w);

    eng::Component& owner_;
    BoardView& view_;
    ScoreDisplay& score_;
    MagnetItem& magnet_;
};
