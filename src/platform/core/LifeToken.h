#pragma once
#include <memory>

namespace engine {

// The life tokens behind weak references (engine::Ref): every GameObject and Component holds
// one, and a Ref reads empty once it has expired. Tokens come from the engine's BlockPool, so
// objects created in steady play (a pooled clone gets fresh tokens at every reuse) do not
// reach the heap once it is warm.
class LifeToken {
public:
    static std::shared_ptr<const void> New();
};

}  // namespace engine
