#pragma once
#include <algorithm>
#include <vector>

namespace eng {

// Every enabled component of one type on an active object, in the order it became so. Passes
// that visit all of a type (bodies, canvases, bars) read this instead of walking the scene;
// the type adds itself in OnEnable and leaves in OnDisable.
template <class T>
class EnabledSet {
public:
    static void Add(T* c) { Items().push_back(c); }
    static void Remove(T* c) { std::erase(Items(), c); }
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace eng
