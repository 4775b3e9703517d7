#pragma once
#include <algorithm>
#include <array>
#include <glm/glm.hpp>

namespace Davizuz::Merge {

// The paint of each part level, the same on the board and on the bike: white, green, blue,
// purple, gold for levels 1 to 5 (level indices 0 to 4).
struct PartPalette {
    static constexpr int kLevels = 5;
    static glm::vec4 Paint(int level) {
        static constexpr std::array<glm::vec4, kLevels> kPaint = {
            glm::vec4(1.00f, 1.00f, 1.00f, 1), glm::vec4(0.35f, 0.85f, 0.35f, 1),
            glm::vec4(0.30f, 0.60f, 1.00f, 1), glm::vec4(0.72f, 0.40f, 1.00f, 1),
            glm::vec4(1.00f, 0.78f, 0.15f, 1)};
        return kPaint[static_cast<std::size_t>(std::clamp(level, 0, kLevels - 1))];
    }
};

}  // namespace Davizuz::Merge
