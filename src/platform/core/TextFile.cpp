/*
 * Loads a whole file into a string under a byte limit; a failure returns false with a message and
 * leaves the text empty.
 */
#include "platform/core/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

std::string TextFile::SizeText(std::size_t bytes) {
    // A unit is used only when it divides evenly: 1048576 gives "1 MiB", but 1536 stays "1536
    // bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

bool TextFile::Read(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
    text.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so it is caught here, before read() fails with a
    // vaguer message.
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "cannot read " + path + ": it is a directory";
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The message is built before close(), which may overwrite errno.
            error = "cannot read " + path + ": " + std::strerror(errno);
            ::close(fd);
            text.clear();
            return false;
        }
        if (n == 0) break;
        // Checked before appending, so text never grows past maxBytes; a file of exactly that size
        // still passes.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            text.clear();
            error = path + " is larger than the limit of " + SizeText(maxBytes);
            return false;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine
