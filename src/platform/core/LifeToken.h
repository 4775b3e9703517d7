#pragma once
#include <memory>

namespace engine {

// The life tokens behind weak references (engine::Ref): every GameObject and Component holds
// one, and a Ref reads empty once it has expired. Tokens come from a free list of their own,
// so objects created in steady play (a pooled clone gets fresh tokens at every reuse) do not
// reach the heap once the list is warm. Main thread only, like the scene.
class LifeToken {
public:
    static std::shared_ptr<const void> New();
};

}  // namespace engine
