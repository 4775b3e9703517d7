#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Reads a whole local input file with an upper bound on its size, so that a device such as
// /dev/zero or a runaway file cannot exhaust memory. Pipes and devices are read up to the
// bound; a directory is refused.
class TextFile {
public:
    // Fills `text` and returns true; otherwise returns false with `error` set to a message that
    // names the path (and the limit, when the file is larger).
    static bool Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error);
    // "4 MiB", "512 KiB", "100 bytes".
    static std::string SizeText(std::size_t bytes);
};

}  // namespace engine
