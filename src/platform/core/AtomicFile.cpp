#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {
bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool AtomicFile::Write(const std::string& directory, const std::string& path,
                       std::initializer_list<Part> parts) {
    // Plain system calls: a cache written while the game runs (a glyph first drawn in flight)
    // costs a frame no more than the file's own work.
    char temp[4096];
    const int len = std::snprintf(temp, sizeof temp, "%s.part%d", path.c_str(), static_cast<int>(::getpid()));
    if (len <= 0 || static_cast<std::size_t>(len) >= sizeof temp) return false;
    int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {  // the folder is made once, at the first write into it
        std::error_code ec;
        std::filesystem::create_directories(directory, ec);
        if (ec) return false;
        fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    if (fd < 0) return false;
    bool ok = true;
    for (const Part& p : parts) ok = ok && WriteAll(fd, p.data, p.size);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp, path.c_str()) == 0;
    if (!ok) ::unlink(temp);
    return ok;
}

}  // namespace engine
