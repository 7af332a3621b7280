#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/fields/Fields.h"

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/rows/RowBar.h"

using Row = std::vector<Rows::Bar>;

// Makes the rows that rise from below the board: random rows in play, a fixed script in the
// tutorial. A row is data, listed from the right; the board makes the bars the player sees.
class Leveling : public eng::Component {
public:
    int gridWidth = 8;
    // Chance per generated bar (0..1) that it is a bomb, or else a stone bar. At 0 no random
    // number is drawn for it, so the rows of a default game stay what they always were.
    float rows_bomb_chance = 0;
    float rows_stone_chance = 0;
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
    void Awake() override;

    // Row settings given before the game scene exists (--set, a script's `set`): every new
    // Leveling takes them as it wakes, in order.
    struct Setting {
        std::string key;
        eng::FieldValue value;
    };
    static std::vector<Setting>& StartSettings();
    // Reads VALUE for the row setting KEY; false with a one-line reason (unknown key, or a value
    // that is not a number from 0 to 1).
    static bool ParseSetting(const std::string& key, const std::string& text, eng::FieldValue& value, std::string& error);
    // Applies one setting to this row maker; false when the key is not one of its settings.
    bool Apply(const Setting& s);
    const char* TypeName() const override { return "Leveling"; }
};
