#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;
};

// Values in reusable slots, named by index plus the generation the slot had when the value was
// put there. Freeing a slot moves its generation on, so an old id stops resolving instead of
// reaching whatever lives there next. Slot 0 is never handed out and generation 0 never lives,
// so a zeroed id is always empty.
//
// Indexes stay put while the table grows, but references do not: take them again after Add.
template <class T>
class SlotTable {
public:
    SlotTable() : slots_(1) {}

    SlotId Add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.live = true;
        ++live_;
        return {index, s.generation};
    }

    // The value, reset to a fresh one, so what it held (callbacks, names) goes now.
    void Remove(uint32_t index) {
        if (!IsLive(index)) return;
        Slot& s = slots_[index];
        s.live = false;
        s.value = T{};
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(index);
        --live_;
    }

    T* Get(SlotId id) {
        if (id.generation == 0 || !IsLive(id.index)) return nullptr;
        Slot& s = slots_[id.index];
        return s.generation == id.generation ? &s.value : nullptr;
    }
    const T* Get(SlotId id) const { return const_cast<SlotTable*>(this)->Get(id); }

    bool IsLive(uint32_t index) const { return index != 0 && index < slots_.size() && slots_[index].live; }
    uint32_t GenerationOf(uint32_t index) const { return index < slots_.size() ? slots_[index].generation : 0; }
    // Unchecked access by index, for passes that walk the table.
    T& operator[](uint32_t index) { return slots_[index].value; }
    const T& operator[](uint32_t index) const { return slots_[index].value; }
    // Walk with `for (uint32_t i = 1; i < t.end(); ++i) if (t.IsLive(i)) ...`.
    uint32_t end() const { return static_cast<uint32_t>(slots_.size()); }
    size_t size() const { return live_; }

    // Frees every slot; generations move on, so no id handed out before resolves after. The
    // lowest slots are handed out first again, as in a new table.
    void Clear() {
        for (uint32_t i = 1; i < end(); ++i) Remove(i);
        free_.clear();
        for (uint32_t i = end(); i-- > 1;) free_.push_back(i);
    }

private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
        bool live = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace eng
