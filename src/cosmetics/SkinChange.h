#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class JetapackFxController;

// Dresses the avatar (filled by the skin application subsystem). The avatar's template sets
// the references.
class SkinChange : public engine::Component {
public:
    static inline SkinChange* Instance = nullptr;

    engine::Ref<JetapackFxController> m_flyFx;                    // flames of the worn jetpack
    std::vector<engine::Ref<engine::GameObject>> m_bikeCollider;  // one per bike skin

    void EnableSkinCollider(bool isEnable);
    void HatDetach(bool useRandom, float delay);
    engine::Routine StartHatDetach(bool useRandom, float delay);

protected:
    void Awake() override;
    void OnDestroy() override;
};
