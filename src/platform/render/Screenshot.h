#pragma once
#include <string>

#include "platform/render/Bitmap.h"

namespace engine {

// Reads back what was drawn and saves it as PNG.
class Screenshot {
public:
    // The bound framebuffer (width x height from the bottom-left), opaque. False on the null
    // backend.
    static bool Capture(int width, int height, Bitmap& out);
    // Writes a PNG; false with a message on failure.
    static bool WritePng(const std::string& path, const Bitmap& image, std::string& error);
    // "<dir>/liftoff-0001.png", the first number not yet taken.
    static std::string NextNumberedPath(const std::string& dir);
};

}  // namespace engine
