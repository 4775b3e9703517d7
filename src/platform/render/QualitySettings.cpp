/*
 * Fills the static rendering settings from a table of presets, one row per level. Level changes
 * all go through SetQualityLevel, which overwrites the six fields, so a field changed by hand
 * keeps its value only until the next such call.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace engine {
namespace {
struct Preset {
    const char* name;
    int antiAliasing;
    AnisotropicFiltering aniso;
    ShadowQuality shadows;
    ShadowResolution resolution;
    float shadowDistance;
    bool fog;
};
// The row position is the level number, so kDefaultLevel = 2 means "Medium". The field
// initialisers in the header repeat that row and must change with it.
constexpr Preset kPresets[] = {
    {"Very Low", 0, AnisotropicFiltering::Disable, ShadowQuality::Disable, ShadowResolution::Low, 15, false},
    {"Low", 0, AnisotropicFiltering::Disable, ShadowQuality::Disable, ShadowResolution::Low, 20, true},
    {"Medium", 0, AnisotropicFiltering::Enable, ShadowQuality::HardOnly, ShadowResolution::Medium, 30, true},
    {"High", 2, AnisotropicFiltering::Enable, ShadowQuality::All, ShadowResolution::Medium, 40, true},
    {"Very High", 4, AnisotropicFiltering::Enable, ShadowQuality::All, ShadowResolution::High, 70, true},
    {"Ultra", 4, AnisotropicFiltering::ForceEnable, ShadowQuality::All, ShadowResolution::High, 150, true},
};
constexpr int kLevels = static_cast<int>(sizeof kPresets / sizeof kPresets[0]);
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
    // Built on the first call, then shared; entry i names level i.
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v;
        for (const auto& p : kPresets) v.emplace_back(p.name);
        return v;
    }();
    return n;
}

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    // Clamped before it indexes the table: -1 becomes 0, 6 becomes 5.
    level_ = std::clamp(index, 0, kLevels - 1);
    const Preset& p = kPresets[level_];
    antiAliasing = p.antiAliasing;
    anisotropicFiltering = p.aniso;
    shadows = p.shadows;
    shadowResolution = p.resolution;
    shadowDistance = p.shadowDistance;
    fog = p.fog;
}

// At the top level this applies the same preset again, which still discards changes made to single
// fields.
void QualitySettings::IncreaseLevel(bool apply) {
    SetQualityLevel(level_ + 1, apply);
}
void QualitySettings::DecreaseLevel(bool apply) {
    SetQualityLevel(level_ - 1, apply);
}

int QualitySettings::shadowMapSize() {
    switch (shadowResolution) {
        case ShadowResolution::Low:
            return 512;
        case ShadowResolution::Medium:
            return 1024;
        case ShadowResolution::High:
            return 2048;
        case ShadowResolution::VeryHigh:
            return 4096;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return 1024;
}

float QualitySettings::effectiveShadowDistance() {
    // With shadowDistance 0 at level 3, the result is 40.
    return shadowDistance > 0 ? shadowDistance : kPresets[level_].shadowDistance;
}

void QualitySettings::Reset() {
    SetQualityLevel(kDefaultLevel);
}

}  // namespace engine
