#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

namespace engine {

// A file written whole or not at all: the parts go to a temporary name beside it (with the
// process id, so processes sharing the folder never meet), which is then renamed over it, so
// a reader never sees half a file. The folder is made first if need be.
class AtomicFile {
public:
    struct Part {
        const void* data;
        std::size_t size;
    };
    // False (and nothing left behind) when the folder or the file cannot be written.
    static bool Write(const std::string& directory, const std::string& path,
                      std::initializer_list<Part> parts);
};

}  // namespace engine
