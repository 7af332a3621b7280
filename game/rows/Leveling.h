#pragma once
#include <deque>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/rows/RowBar.h"

using Row = std::vector<Rows::Bar>;

// Makes the rows that rise from below the board: random rows in play, a fixed script in the
// tutorial. A row is data, listed from the right; the board makes the bars the player sees.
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
    std::deque<std::vector<Rows::Bar>> injected;

    // The pictures of ordinary bars of `length` cells.
    const std::vector<eng::SpritePtr>& Pictures(int length) const;
    void DeclareFields(eng::FieldList& f) override;
    const char* TypeName() const override { return "Leveling"; }
};
