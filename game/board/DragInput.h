#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardRules.h"

class BoardView;

// What the drag sees of the board, handed in every frame, so the pointer code never reaches
// into the board's state and the board stays the only one that changes it.
struct DragContext {
    bool playing = false;       // the board waits for a move
    bool inputBlocked = false;  // a popup over the board takes the pointer
    bool keysBlocked = false;   // the keys are not the board's: input blocked, or a popup's buttons have them
    int tutorialTurn = -1;      // the tutorial's move, or -1 outside the tutorial
    int tutorialBar = -1;       // the one bar the tutorial's move lets be picked (the glowing one)
    const BoardRules::Board* board = nullptr;
    const BoardView* view = nullptr;
    eng::GameObject* guide = nullptr;           // the strip that shows the held bar's column
    std::function<void(int bar, int toX)> play;  // a bar let go on a new column
    std::function<void()> missed;                // a tutorial bar let go on the wrong column
};

// The pointer on the board: pick a bar, slide it within the free columns of its row, let it
// go. A bar let go on a new column starts the turn; anything else puts it back. The keyboard
// takes, slides and drops a bar through the same steps, column by column.
class DragInput {
public:
    void Update(const DragContext& gc);
    // The keyboard's hold: take a bar of the board (by id) as a press would, slide it by whole
    // columns inside its free span, let it go as a release would, or put it back untouched.
    bool Take(const DragContext& gc, int bar);
    void Slide(const DragContext& gc, int columns);
    void Put(const DragContext& gc);
    void Cancel(const DragContext& gc);
    bool keyHeld() const { return keyHeld_; }
    int heldBar() const { return SelectBlock ? heldId_ : -1; }
    // Forgets the held bar (the turn's end, a reset).
    void Clear();
    // The bar held now and the picture of it left where it was picked.
    eng::GameObject* held() const { return SelectBlock.get(); }
    eng::GameObject* ghost() const { return FakeBlock.get(); }
    // Ends a drag for good: the ghost goes, the guide hides.
    void Drop();

private:
    void Pick(const DragContext& gc, eng::Vec2 p);
    bool Grab(const DragContext& gc, eng::GameObject* bar, eng::Vec2 p);
    void Release(const DragContext& gc);
    void LetGo(const DragContext& gc);
    void PutBack();
    void MoveHeld(const DragContext& gc, float x);

    bool DragAble = false;
    bool keyHeld_ = false;
    eng::Ref<eng::GameObject> SelectBlock, FakeBlock;
    int heldId_ = -1;
    eng::Vec2 FirstSelectPoint, FirstBlockPoint;
    int SelectPointMin = 0;
    int SelectPointMax = BoardRules::kWidth;
};
