#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

// Flat: one ambient colour. Trilight: sky colour on up-facing surfaces, equator colour on
// vertical ones, ground colour on down-facing ones.
enum class AmbientMode : std::int32_t { Flat = 0, Trilight = 1 };
enum class FogMode : std::int32_t { Linear = 1 };

// Scene-wide lighting and fog. Fog is drawn only when QualitySettings::fog allows it too.
class RenderSettings {
public:
    static inline AmbientMode ambientMode = AmbientMode::Flat;
    static inline glm::vec4 ambientLight{0.45f, 0.47f, 0.52f, 1};
    static inline glm::vec4 ambientSkyColor{0.55f, 0.6f, 0.7f, 1};
    static inline glm::vec4 ambientEquatorColor{0.45f, 0.45f, 0.48f, 1};
    static inline glm::vec4 ambientGroundColor{0.3f, 0.28f, 0.28f, 1};

    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline glm::vec4 fogColor{0.75f, 0.85f, 0.95f, 1};
    // Distances from the camera: no fog before the start, full fog colour from the end on.
    static inline float fogStartDistance = 30;
    static inline float fogEndDistance = 300;

    static void Reset();
};

}  // namespace engine
