/*
 * Turns the bound framebuffer into an opaque bitmap, writes bitmaps as PNG and finds a free file
 * name. The three steps are independent, and the caller chains them.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>

#include "platform/render/Renderer.h"

namespace engine {

bool Screenshot::Capture(int width, int height, Bitmap& out) {
    Bitmap img;
    img.width = width;
    img.height = height;
    if (!Renderer::ReadPixels(0, 0, width, height, img.rgba)) return false;
    // Alpha sits at bytes 3, 7, 11 and so on; whatever drawing left there would make the picture
    // see-through.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    out = std::move(img);
    return true;
}

bool Screenshot::WritePng(const std::string& path, const Bitmap& image, std::string& error) {
    if (image.empty()) {
        error = "nothing to write";
        return false;
    }
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // The error code only stops an exception; a folder that could not be made shows up as a failed
    // write below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // The last argument is the row length in bytes: 640 pixels make 2560.
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string Screenshot::NextNumberedPath(const std::string& dir) {
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "liftoff-%04d.png", n);
        const std::string p = (std::filesystem::path(dir) / name).string();
        std::error_code ec;
        // With an error code, exists gives false when the check fails, so that name is returned
        // and the loop ends.
        if (!std::filesystem::exists(p, ec)) return p;
    }
}

}  // namespace engine
