#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

enum class LightType : std::int32_t { Directional = 0 };
// Hard: one depth comparison per pixel; Soft: a few filtered taps for smoother edges.
enum class LightShadows : std::int32_t { None = 0, Hard = 1, Soft = 2 };

// A directional light shining along its transform's +z. The first active one lights the scene.
class Light : public Component {
public:
    Light();
    ~Light() override;

    LightType type() const { return type_; }
    void type(LightType t) { type_ = t; }
    const glm::vec4& color() const { return color_; }
    void color(const glm::vec4& c) { color_ = c; }
    float intensity() const { return intensity_; }
    void intensity(float i) { intensity_ = i; }
    LightShadows shadows() const { return shadows_; }
    void shadows(LightShadows s) { shadows_ = s; }
    // 0 = shadows invisible, 1 = the shadowed part gets ambient light only.
    float shadowStrength() const { return shadowStrength_; }
    void shadowStrength(float s) { shadowStrength_ = s; }

    glm::vec3 direction() const;

    // The light that lights the scene this frame (first active directional light), or null.
    static Light* Main();
    static const std::vector<Light*>& All();

private:
    LightType type_ = LightType::Directional;
    glm::vec4 color_{1, 0.96f, 0.9f, 1};
    float intensity_ = 1;
    LightShadows shadows_ = LightShadows::Hard;
    float shadowStrength_ = 0.7f;
};

}  // namespace engine
