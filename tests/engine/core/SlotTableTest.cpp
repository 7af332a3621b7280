/*
 * Checks a table whose ids pair a slot index with a generation, so that an id resolves only while
 * the value it was given for is still stored. Freed slots are reused, and the generation is what
 * tells an old id from a new one with the same index.
 */
#include "engine/core/SlotTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
using namespace eng;

TEST(SlotTable, ZeroedIdNeverResolves) {
    SlotTable<int> t;
    SlotId a = t.Add(7);
    EXPECT_NE(a.index, 0u) << "slot 0 is never handed out";
    EXPECT_EQ(t.Get(SlotId{}), nullptr);
    EXPECT_EQ(t.Get(SlotId{a.index, 0}), nullptr) << "generation 0 never lives";
    EXPECT_EQ(t.Get(SlotId{99, 1}), nullptr) << "an index past the end";
}

TEST(SlotTable, StaleIdStaysDeadWhenItsSlotIsReused) {
    SlotTable<std::string> t;
    SlotId old = t.Add("first");
    t.Remove(old.index);
    SlotId next = t.Add("second");
    EXPECT_EQ(next.index, old.index) << "a freed slot is reused before the table grows";
    // Slot 0 is reserved and both values used slot 1, so one past the last slot is 2.
    EXPECT_EQ(t.end(), 2u);
    EXPECT_EQ(t.Get(old), nullptr);
    ASSERT_NE(t.Get(next), nullptr);
    EXPECT_EQ(*t.Get(next), "second");
    t.Remove(old.index + 5);  // not live: ignored
    t.Remove(next.index);
    t.Remove(next.index);  // twice: the second is ignored, the slot is freed once
    EXPECT_EQ(t.size(), 0u);
    // Had the double removal freed the slot twice, both adds would get the same index.
    EXPECT_NE(t.Add("a").index, t.Add("b").index);
}

TEST(SlotTable, RemoveLetsGoOfTheValueAtOnce) {
    SlotTable<std::shared_ptr<int>> t;
    auto held = std::make_shared<int>(1);
    SlotId id = t.Add(held);
    EXPECT_EQ(held.use_count(), 2);
    t.Remove(id.index);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(SlotTable, ClearKillsEveryIdAndStartsFromTheLowestSlot) {
    SlotTable<int> t;
    SlotId ids[4];
    for (int i = 0; i < 4; ++i) ids[i] = t.Add(i);
    // Leaves a middle slot free before the clear. If Clear kept that reuse order, the first Add
    // below would return this index instead of the lowest.
    t.Remove(ids[2].index);
    t.Clear();
    EXPECT_EQ(t.size(), 0u);
    for (const SlotId& id : ids) EXPECT_EQ(t.Get(id), nullptr) << "slot " << id.index;
    // A run after a clear hands out the same indexes as a new table would.
    SlotTable<int> fresh;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.Add(i).index, fresh.Add(i).index) << "add " << i;
}

}  // namespace
