// Build tool: writes the game's icon as PNGs for the desktop's icon theme,
// DIR/<size>x<size>/liftoff.png for each size asked for.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/AppIcon.h"
#include "platform/render/Screenshot.h"

// Sizes are handled in order, so icons written before a bad size or a failed write stay on disk.
// Exit status 2 means bad arguments, 1 a failed write.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: liftoff_icon DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // atoi gives 0 for text that is not a number, so the lower bound rejects that as well.
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "liftoff_icon: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string dir =
            std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        if (!engine::Screenshot::WritePng(dir + "/liftoff.png", liftoff::content::DrawAppIcon(size), error)) {
            std::fprintf(stderr, "liftoff_icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
