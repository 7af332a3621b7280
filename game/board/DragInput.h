#pragma once
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardRules.h"

class GameController;

// The pointer on the board: pick a bar, slide it within the free columns of its row, let it
// go. A bar let go on a new column starts the turn; anything else puts it back.
class DragInput {
public:
    void Update(GameController& gc);
    // Forgets the held bar (the turn's end, a reset).
    void Clear();
    // The bar held now and the picture of it left where it was picked.
    eng::GameObject* held() const { return SelectBlock.get(); }
    eng::GameObject* ghost() const { return FakeBlock.get(); }
    // Ends a drag for good: the ghost goes, the guide hides.
    void Drop();

private:
    void Pick(GameController& gc, eng::Vec2 p);
    void Release(GameController& gc);
    void PutBack();

    bool DragAble = false;
    eng::Ref<eng::GameObject> SelectBlock, FakeBlock;
    int heldId_ = -1;
    eng::Vec2 FirstSelectPoint, FirstBlockPoint;
    int SelectPointMin = 0;
    int SelectPointMax = BoardRules::kWidth;
};
