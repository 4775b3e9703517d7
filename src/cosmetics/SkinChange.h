#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class JetapackFxController;
namespace engine {
class MeshRenderer;
}

// Dresses the avatar (filled by the skin application subsystem). The avatar's template sets
// the references.
class SkinChange : public engine::Component {
public:
    static inline SkinChange* Instance = nullptr;

    engine::Ref<JetapackFxController> m_flyFx;                    // flames of the worn jetpack
    std::vector<engine::Ref<engine::GameObject>> m_bikeCollider;  // one per bike skin

    // The bike's part of each kind (0 frame, 1 handlebar, 2 wheels) shows a fitted workshop
    // part's level: its renderers take that level's paint.
    std::array<std::vector<engine::Ref<engine::MeshRenderer>>, 3> m_bikePartRenderers;
    void SetBikePart(int kind, int level);
    int BikePartLevel(int kind) const;

    void EnableSkinCollider(bool isEnable);
    void HatDetach(bool useRandom, float delay);
    engine::Routine StartHatDetach(bool useRandom, float delay);

private:
    std::array<int, 3> _bikePartLevels{0, 0, 0};

protected:
    void Awake() override;
    void OnDestroy() override;
};
