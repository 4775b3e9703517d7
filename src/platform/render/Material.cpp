/*
 * Stores a material's colours and floats as two name-value lists searched from the front. SetColor
 * and SetFloat overwrite an existing entry or append a new one, so a name occurs at most once per
 * list, and both move the version. Reads of an unknown name give zeros instead of failing.
 */
#include "platform/render/Material.h"

namespace engine {

// White ends go in first, so a gradient made without colours still has both; Gradient() then
// overwrites them.
Material::Material(ShaderKind shader, const glm::vec4& color) : shader_(shader) {
    if (shader == ShaderKind::Gradient) {
        SetColor(kColor0, glm::vec4(1));
        SetColor(kColor1, glm::vec4(1));
    }
    SetColor(kColor, color);
}

std::shared_ptr<Material> Material::Create(ShaderKind shader, const glm::vec4& color) {
    return std::make_shared<Material>(shader, color);
}

std::shared_ptr<Material> Material::Gradient(const glm::vec4& top, const glm::vec4& bottom) {
    auto m = std::make_shared<Material>(ShaderKind::Gradient);
    m->SetColor(kColor0, top);
    m->SetColor(kColor1, bottom);
    return m;
}

// The copy takes over the version too, so the version alone can't tell a clone from its source.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
}

// The version moves even when the value written equals the old one.
void Material::SetColor(std::string_view property, const glm::vec4& c) {
    ++version_;
    for (auto& [k, v] : colors_)
        if (k == property) {
            v = c;
            return;
        }
    colors_.emplace_back(std::string(property), c);
}

glm::vec4 Material::GetColor(std::string_view property) const {
    for (const auto& [k, v] : colors_)
        if (k == property) return v;
    return glm::vec4(0);
}

void Material::SetFloat(std::string_view property, float f) {
    ++version_;
    for (auto& [k, v] : floats_)
        if (k == property) {
            v = f;
            return;
        }
    floats_.emplace_back(std::string(property), f);
}

float Material::GetFloat(std::string_view property) const {
    for (const auto& [k, v] : floats_)
        if (k == property) return v;
    return 0;
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& [k, v] : colors_)
        if (k == property) return true;
    for (const auto& [k, v] : floats_)
        if (k == property) return true;
    return false;
}

void Material::EnableEmission(const glm::vec4& c) {
    SetColor(kEmissionColor, c);
    emission_ = true;
}

}  // namespace engine
