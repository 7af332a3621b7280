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
    int tutorialTurn = -1;      // the tutorial's move, or -1 outside the tutorial
    const BoardRules::Board* board = nullptr;
    const BoardView* view = nullptr;
    eng::GameObject* guide = nullptr;           // the strip that shows the held bar's column
    std::function<void(int bar, int toX)> play;  // a bar let go on a new column
};

// The pointer on the board: pick a bar, slide it within the free columns of its row, let it
// go. A bar let go on a new column starts the turn; anything else puts it back.
class DragInput {
public:
    void Update(const DragContext& gc);
    // Forgets the held bar (the turn's end, a reset).
    void Clear();
    // The bar held now and the picture of it left where it was picked.
    eng::GameObject* held() const { return SelectBlock.get(); }
    eng::GameObject* ghost() const { return FakeBlock.get(); }
    // Ends a drag for good: the ghost goes, the guide hides.
    void Drop();

private:
    void Pick(const DragContext& gc, eng::Vec2 p);
    void Release(const DragContext& gc);
    void PutBack();

    bool DragAble = false;
    eng::Ref<eng::GameObject> SelectBlock, FakeBlock;
    int heldId_ = -1;
    eng::Vec2 FirstSelectPoint, FirstBlockPoint;
    int SelectPointMin = 0;
    int SelectPointMax = BoardRules::kWidth;
};
