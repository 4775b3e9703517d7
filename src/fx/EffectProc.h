#pragma once
#include <memory>
#include <vector>

#include "fx/Effect.h"
#include "platform/core/BlockPool.h"
#include "platform/core/Component.h"

// The effect queue of one scene object. Effects run one after another; an effect flagged
// `next` lets the one behind it run at the same time.
class EffectProc : public engine::Component {
public:
    // From the engine's free lists: a queue that grows past its longest yet in play reuses
    // the blocks of others instead of reaching the heap.
    std::vector<EffectPtr, engine::PoolAllocator<EffectPtr>> listEffects;

    // The runner on `obj`, attached on first use.
    static EffectProc* GetProc(engine::GameObject* obj);

    template <class T>
    std::shared_ptr<T> AddEffect(std::shared_ptr<T> fx) {
        fx->SetTargetObj(&gameObject());
        listEffects.push_back(fx);
        return fx;
    }
    // Convenience: AddEffect(std::make_shared<T>(args...)).
    template <class T, class... Args>
    std::shared_ptr<T> Add(Args&&... args) {
        // From the engine's free lists: effects queued in steady play do not reach the heap.
        return AddEffect(std::allocate_shared<T>(engine::PoolAllocator<T>(), std::forward<Args>(args)...));
    }
    EffectPtr BackEffect() const { return listEffects.empty() ? nullptr : listEffects.back(); }
    void ClearEffects();
    bool HasEffects() const { return !listEffects.empty(); }
    void UpdateEffects();
    float TotalTimeToEnd() const;

protected:
    void Update() override { UpdateEffects(); }

private:
    std::uint64_t generation_ = 0;  // bumped by ClearEffects so a walk in progress stops
};
