#include "platform/core/AtomicFile.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

bool AtomicFile::Write(const std::string& directory, const std::string& path,
                       std::initializer_list<Part> parts) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) return false;
    const std::string temp = path + ".part" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const Part& p : parts) ok = ok && (p.size == 0 || std::fwrite(p.data, 1, p.size, f) == p.size);
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

}  // namespace engine
