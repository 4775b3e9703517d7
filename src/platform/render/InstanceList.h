#pragma once
#include <algorithm>
#include <vector>

namespace engine {

// Every live instance of a component type, in creation order; the renderer walks these
// instead of the whole scene. Components add themselves when constructed and leave when
// destroyed.
template <class T>
class InstanceList {
public:
    static std::vector<T*>& items() {
        static std::vector<T*> v;
        return v;
    }
    static void Add(T* t) { items().push_back(t); }
    static void Remove(T* t) {
        auto& v = items();
        v.erase(std::remove(v.begin(), v.end(), t), v.end());
    }
};

}  // namespace engine
