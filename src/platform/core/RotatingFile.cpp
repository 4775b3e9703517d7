/*
 * Appends text through a raw descriptor and keeps a running byte count in size_. Write compares
 * that count with the limit and calls Rotate first when the new text would not fit, so Open must
 * succeed before any Write.
 */
#include "platform/core/RotatingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {
int OpenAppend(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}
}  // namespace

RotatingFile::~RotatingFile() {
    Close();
}

bool RotatingFile::Open(const std::string& path, std::size_t limit, std::string& error) {
    // The previous file is closed first, so a failed Open leaves nothing open.
    Close();
    const int fd = OpenAppend(path);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    fd_ = fd;
    path_ = path;
    limit_ = limit > 0 ? limit : kDefaultLimit;
    // Existing content counts towards the limit; anything that is not a regular file starts from
    // 0.
    size_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    error_.clear();
    return true;
}

void RotatingFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RotatingFile::Rotate() {
    const std::string old = path_ + ".1";
    if (std::rename(path_.c_str(), old.c_str()) != 0) {
        error_ = "cannot move " + path_ + " to " + old + ": " + std::strerror(errno);
        return false;
    }
    // The old descriptor stays in fd_ until the new file is open, so a failure here does not
    // invalidate it.
    const int fd = OpenAppend(path_);
    if (fd < 0) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd_);
    fd_ = fd;
    size_ = 0;
    return true;
}

bool RotatingFile::Write(std::string_view text) {
    if (fd_ < 0) return false;
    // A line longer than the limit is still written whole, into a file of its own.
    if (size_ > 0 && size_ + text.size() > limit_ && !Rotate()) return false;
    while (!text.empty()) {
        // write may accept only part of the text, so the loop drops what was taken and continues
        // with the rest.
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = "cannot write " + path_ + ": " + std::strerror(errno);
            return false;
        }
        size_ += static_cast<std::size_t>(n);
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace engine
