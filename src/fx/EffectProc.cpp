#include "fx/EffectProc.h"

#include "platform/core/GameObject.h"

EffectProc* EffectProc::GetProc(engine::GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* p = obj->GetComponent<EffectProc>()) return p;
    return obj->AddComponent<EffectProc>();
}

void EffectProc::ClearEffects() {
    listEffects.clear();
    ++generation_;
}

void EffectProc::UpdateEffects() {
    const std::uint64_t gen = generation_;
    std::size_t i = 0;
    // The length is read afresh each time: effects queued during the walk run in this walk.
    while (i < listEffects.size()) {
        EffectPtr fx = listEffects[i];  // keeps it alive through its own callbacks
        if (!fx->isStarted()) fx->Start();
        if (gen != generation_) return;
        fx->Update();
        if (gen != generation_) return;
        if (fx->effectTime >= 0 && fx->GetLifeTime() >= fx->effectTime) {
            if (i < listEffects.size() && listEffects[i] == fx)
                listEffects.erase(listEffects.begin() + static_cast<long>(i));
            continue;  // the effect now at this position starts in this same frame
        }
        if (!fx->IsNext()) return;
        ++i;
    }
}

float EffectProc::TotalTimeToEnd() const {
    float total = 0;
    for (const auto& fx : listEffects) total += fx->TimeLeft();
    return total;
}
