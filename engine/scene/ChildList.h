/*
 * A borrowed view over a vector of owning pointers, which hands out raw pointers in the vector's
 * order. It copies nothing, so size and indexing follow the vector as it stands, while iterators
 * obey the vector's own invalidation rules.
 */
#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace eng {

class GameObject;

// The objects a parent (or the world) owns, seen as plain pointers: callers walk and index
// them without touching the ownership.
class ChildList {
public:
    using Owned = std::vector<std::unique_ptr<GameObject>>;

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = GameObject*;
        using difference_type = std::ptrdiff_t;
        using pointer = GameObject* const*;
        using reference = GameObject*;
        iterator() = default;
        explicit iterator(Owned::const_iterator it) : it_(it) {}
        GameObject* operator*() const { return it_->get(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++it_;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        Owned::const_iterator it_;
    };

    // The vector must outlive this view.
    explicit ChildList(const Owned& owned) : owned_(&owned) {}
    iterator begin() const { return iterator(owned_->begin()); }
    iterator end() const { return iterator(owned_->end()); }
    size_t size() const { return owned_->size(); }
    bool empty() const { return owned_->empty(); }
    // Unchecked, like the vector's own: the index must be below size(), and front() and back()
    // need a non-empty list.
    GameObject* operator[](size_t i) const { return (*owned_)[i].get(); }
    GameObject* front() const { return owned_->front().get(); }
    GameObject* back() const { return owned_->back().get(); }

private:
    const Owned* owned_;
};

}  // namespace eng
