#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Which shader draws a material.
//   Lit: vertex colour x "_Color", diffuse light from the scene's directional light, ambient,
//        shadows, fog, plus "_EmissionColor" when emission is on.
//   Unlit: vertex colour x "_Color", fogged, no light.
//   Gradient: vertical gradient from "_Color0" (top) to "_Color1" (bottom); as a camera's
//        background it spans the viewport, on a mesh it spans the mesh's height.
enum class ShaderKind : std::int32_t { Lit = 0, Unlit = 1, Gradient = 2 };

// Opaque draws first with depth writes; Transparent blends by alpha after them, far to near.
enum class BlendMode : std::int32_t { Opaque = 0, Transparent = 1 };

// A shader and its named colour and float properties. Shared between renderers through a
// shared_ptr; MeshRenderer::material() makes a renderer's own copy on first use.
class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, const glm::vec4& color = glm::vec4(1));
    static std::shared_ptr<Material> Create(ShaderKind shader = ShaderKind::Lit,
                                            const glm::vec4& color = glm::vec4(1));
    // A gradient material with "_Color0" at the top and "_Color1" at the bottom.
    static std::shared_ptr<Material> Gradient(const glm::vec4& top, const glm::vec4& bottom);
    std::shared_ptr<Material> Clone() const;

    std::string name;
    ShaderKind shader() const { return shader_; }
    void shader(ShaderKind s) { shader_ = s; }
    BlendMode blendMode = BlendMode::Opaque;

    void SetColor(std::string_view property, const glm::vec4& c);
    // Missing properties read as transparent black.
    glm::vec4 GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;  // 0 when missing
    bool HasProperty(std::string_view property) const;

    // "_Color", the main colour.
    glm::vec4 color() const { return GetColor("_Color"); }
    void color(const glm::vec4& c) { SetColor("_Color", c); }

    // Emission adds "_EmissionColor" on top of the lit colour (glowing parts, pickups).
    void EnableEmission(const glm::vec4& c);
    void DisableEmission() { emission_ = false; }
    bool emissionEnabled() const { return emission_; }
    glm::vec4 emission() const { return emission_ ? GetColor("_EmissionColor") : glm::vec4(0); }

    // Moves on every change (the renderer may cache derived data).
    std::uint64_t version() const { return version_; }

    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kColor0 = "_Color0";
    static constexpr std::string_view kColor1 = "_Color1";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

private:
    ShaderKind shader_;
    std::vector<std::pair<std::string, glm::vec4>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    bool emission_ = false;
    std::uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
