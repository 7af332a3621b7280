#include "game/rows/Leveling.h"

#include "engine/core/Random.h"
#include "engine/fields/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "game/board/Tetromino.h"
#include "game/rows/RowPlan.h"

namespace {
// The tutorial script: each bar as (first column, length, is it the bar to move).
struct TutorialBar {
    int x, length;
    bool move;
};
const std::vector<std::vector<TutorialBar>> kTutorialRows = {
    {{0, 2, true}, {5, 2, true}, {7, 1, false}},
    {{0, 3, false}, {5, 2, false}, {7, 1, false}},
    {{0, 1, false}, {1, 3, false}, {6, 1, false}},
    {{0, 2, false}, {2, 4, false}},
    {{1, 3, true}, {6, 1, false}, {7, 1, false}},
    {{0, 1, false}, {1, 2, false}, {6, 2, false}},
    {{0, 2, false}, {3, 1, false}},
    {{0, 1, false}, {2, 1, false}, {3, 3, false}, {6, 2, false}},
    {{0, 1, false}, {2, 1, false}, {4, 4, false}},
    {{0, 2, false}, {2, 1, false}, {3, 1, false}, {6, 1, true}, {7, 1, false}},
    {{0, 3, false}, {3, 1, false}, {5, 1, false}, {6, 2, false}},
    {{1, 2, false}, {3, 2, false}, {5, 2, false}},
    {{0, 2, false}, {3, 3, false}, {6, 1, false}, {7, 1, false}},
    {{1, 2, false}, {4, 1, false}, {5, 3, false}},
};
}  // namespace

const std::vector<eng::SpritePtr>& Leveling::Pictures(int length) const {
    switch (length) {
        case 1: return block1_image;
        case 2: return block2_image;
        case 3: return block3_image;
        default: return block4_image;
    }
}

void Leveling::SetPicture(eng::GameObject* bar, int length, int index) {
    const auto& list = Pictures(length);
    if (list.empty()) return;
    if (auto* img = bar->Find("BlockImage"))
        if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) sr->sprite = list[size_t(index) % list.size()];
}

eng::GameObject* Leveling::MakeBar(int x, float y, int length, bool bomb, bool hard, const char* prefix) {
    eng::GameObject* bar = eng::Resources::Instantiate(std::string(prefix) + char('0' + (length - 1)));
    if (!bar) return nullptr;
    bar->transform().setPosition({float(x), y, 0});
    if (auto* t = bar->GetComponent<Tetromino>()) {
        t->bomb_block = bomb;
        t->hard_block = hard;
    }
    const auto& special = bomb ? bomb_image : hard_image;
    if ((bomb || hard) && size_t(length - 1) < special.size())
        if (auto* img = bar->Find("BlockImage"))
            if (auto* sr = img->GetComponent<eng::SpriteRenderer>()) sr->sprite = special[size_t(length - 1)];
    return bar;
}

eng::GameObject* Leveling::MakeRowBar(int x, float y, int length, bool bomb, bool hard) {
    auto* bar = MakeBar(x, y, length, bomb, hard);
    if (bar && !bomb && !hard) SetPicture(bar, length, eng::Random::Range(0, int(Pictures(length).size())));
    return bar;
}

void Leveling::GenerateBlocksList(std::vector<int>& blocksList) { RowPlan::Generate(blocksList, eng::Random::Shared()); }

Row Leveling::LineReturn(int /*score*/) { return MakeLine_RightCustom(0); }

Row Leveling::MakeLine_RightCustom(int /*level*/) {
    Row row;
    if (!injected.empty()) {
        auto bars = injected.front();
        injected.pop_front();
        // Listed from the right, like generated rows.
        for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
            if (auto* bar = MakeRowBar(it->x, -2.5f, it->length, it->bomb, it->hard)) row.push_back(bar);
        }
        return row;
    }
    std::vector<int> plan;
    GenerateBlocksList(plan);
    for (auto p : RowPlan::Place(plan, gridWidth)) {
        if (auto* bar = MakeRowBar(p.start, -2.5f, p.length, false, false)) row.push_back(bar);
    }
    return row;
}

void Leveling::MakeTutorialBlock() {
    ResetTutorial();
    for (auto& script : kTutorialRows) {
        Row row;
        for (auto& b : script) {
            const char* prefix = b.move ? "Prefabs/Tutorial_Move_Block_Bar" : "Prefabs/Tutorial_Block_Bar";
            auto* bar = eng::Resources::Instantiate(std::string(prefix) + char('0' + (b.length - 1)));
            if (!bar) continue;
            bar->transform().setPosition({float(b.x), -2.5f, 0});
            SetPicture(bar, b.length, eng::Random::Range(0, 4));
            // Fourteen rows wait at one height; only the rows handed out are shown.
            bar->SetActive(false);
            row.push_back(bar);
        }
        TutorialHurdleList.push_back(std::move(row));
    }
}

Row Leveling::TutorialLineReturn() {
    if (TutorialHurdleList.empty()) return {};
    Row row = std::move(TutorialHurdleList.front());
    TutorialHurdleList.pop_front();
    for (auto& bar : row)
        if (bar) bar->SetActive(true);
    return row;
}

void Leveling::ResetTutorial() {
    for (auto& row : TutorialHurdleList)
        for (auto& bar : row)
            if (bar) eng::GameObject::Destroy(bar.get());
    TutorialHurdleList.clear();
}

void Leveling::DeclareFields(eng::FieldList& f) { f.Add("gridWidth", &gridWidth); }
