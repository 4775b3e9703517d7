#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// RGBA8 pixels, rows from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // Pixel at (x, y), y from the top, as 0..1 colour.
    glm::vec4 At(int x, int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
    }
    // Mean colour of a rectangle (clipped to the image).
    glm::vec4 Mean(int x0, int y0, int w, int h) const {
        glm::dvec4 sum(0);
        long n = 0;
        for (int y = y0 < 0 ? 0 : y0; y < y0 + h && y < height; ++y)
            for (int x = x0 < 0 ? 0 : x0; x < x0 + w && x < width; ++x) {
                sum += glm::dvec4(At(x, y));
                ++n;
            }
        return n ? glm::vec4(sum / static_cast<double>(n)) : glm::vec4(0);
    }
};

}  // namespace engine
