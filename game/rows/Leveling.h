#pragma once
#include <deque>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardRules.h"

using Row = std::vector<eng::Ref<eng::GameObject>>;

// Makes the rows that rise from below the board: random rows in play, a fixed script in the
// tutorial. Bars are created at y = -2.5 and belong to the board from then on.
class Leveling : public eng::Component {
public:
    int gridWidth = 8;
    std::vector<eng::SpritePtr> block1_image, block2_image, block3_image, block4_image;
    std::vector<eng::SpritePtr> bomb_image, hard_image;  // looks of special bars, by length - 1
    std::deque<Row> TutorialHurdleList;

    Row LineReturn(int score);
    Row MakeLine_RightCustom(int level);
    void GenerateBlocksList(std::vector<int>& blocksList);

    void MakeTutorialBlock();
    Row TutorialLineReturn();
    void ResetTutorial();

    // Rows a tool asked for: served before random ones, in order (the tutorial's are not).
    std::deque<std::vector<BoardRules::RowBar>> injected;

    // Creates one bar from its template at (x, y); flags as given, with their look.
    eng::GameObject* MakeBar(int x, float y, int length, bool bomb = false, bool hard = false,
                             const char* prefix = "Prefabs/Block_Bar");
    // MakeBar plus a random picture for ordinary bars.
    eng::GameObject* MakeRowBar(int x, float y, int length, bool bomb, bool hard);
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "Leveling"; }

private:
    void SetPicture(eng::GameObject* bar, int length, int index);
    const std::vector<eng::SpritePtr>& Pictures(int length) const;
};
