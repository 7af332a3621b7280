#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/UI.h"

class GameRecords;

namespace scenes {

// The ten best games as the rows of a table (rank, score, stage, date, moves), the row of the
// game that ended last marked, and the statistics in a text below when it has one. It shows
// the records as they are whenever it is shown and whenever they change.
class RecordsTable : public eng::Component {
public:
    struct Look {
        float width = 860, rowHeight = 44, fontSize = 32;
        eng::Color ink{1, 1, 1, 1}, dim{1, 1, 1, 0.6f}, mark{1, 0.84f, 0.29f, 0.35f};
        // Theme items the figures and the captions follow (on the cover), or none: fixed colours.
        const char* inkTheme = nullptr;
        const char* dimTheme = nullptr;
    };
    // A table whose header row's centre is at `top` in `parent`, the rows below it.
    static RecordsTable* Build(eng::GameObject* parent, eng::Vec2 top, const Look& look, GameRecords* records);

    eng::Ref<GameRecords> records;
    eng::Ref<eng::UIText> statistics;  // optional
    eng::Ref<eng::UIText> none;         // says there is no finished game yet
    struct Row {
        eng::Ref<eng::GameObject> root, mark;
        eng::Ref<eng::UIText> rank, score, stage, date, moves;
    };
    std::vector<Row> rows;

    void Start() override;
    void OnEnable() override { Fill(); }
    void Fill();
    const char* TypeName() const override { return "RecordsTable"; }

private:
    eng::Subscription changed_;
};

}  // namespace scenes
