#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class AnisotropicFiltering : std::int32_t { Disable = 0, Enable = 1, ForceEnable = 2 };
enum class ShadowQuality : std::int32_t { Disable = 0, HardOnly = 1, All = 2 };
enum class ShadowResolution : std::int32_t { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

// Rendering quality. The renderer reads these every frame:
//   antiAliasing        samples of the multisampled scene buffer (0, 2, 4 or 8; rounded down to
//                       a valid count the GPU supports)
//   anisotropicFiltering of the renderer's textures (Enable: 4x, ForceEnable: 16x or the GPU's
//                       maximum)
//   shadows             Disable: no shadow pass at all; HardOnly: soft lights cast hard shadows
//   shadowDistance      shadows are drawn up to this distance from the camera; 0 or less means
//                       the current level's own distance
//   fog                 whether RenderSettings::fog may be drawn
// Each quality level sets all of them; the fields may be changed one by one afterwards.
class QualitySettings {
public:
    // The default level ("Medium"): no anti-aliasing, hard shadows to 30 units, fog.
    static inline int antiAliasing = 0;
    static inline AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
    static inline ShadowQuality shadows = ShadowQuality::HardOnly;
    static inline ShadowResolution shadowResolution = ShadowResolution::Medium;
    static inline float shadowDistance = 30;
    static inline bool fog = true;

    static const std::vector<std::string>& names();
    static int GetQualityLevel() { return level_; }
    // Clamped to the available levels.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void IncreaseLevel(bool applyExpensiveChanges = false);
    static void DecreaseLevel(bool applyExpensiveChanges = false);

    // Shadow map texels per side for the current resolution.
    static int shadowMapSize();
    // The distance shadows reach: shadowDistance, or the level's own when that is 0 or less.
    static float effectiveShadowDistance();
    // Back to the default level.
    static void Reset();
    static constexpr int kDefaultLevel = 2;

private:
    static inline int level_ = kDefaultLevel;
};

}  // namespace engine
