#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// An append-only text file that never grows past a size: when the next write would pass the
// limit, the file becomes "<path>.1" (replacing the older one) and a new file starts. So a log
// or an event file keeps at most two files of its limit each, the newest lines always kept.
// The file is created readable by its owner only.
class RotatingFile {
public:
    static constexpr std::size_t kDefaultLimit = 8u << 20;

    RotatingFile() = default;
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Opens `path` for appending; returns false with the system's reason in `error`.
    bool Open(const std::string& path, std::size_t limit, std::string& error);
    void Close();
    bool isOpen() const { return fd_ >= 0; }
    // Appends `text` whole; returns false when the write failed (the error is kept).
    bool Write(std::string_view text);

    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }
    // Why the last failed write or rotation failed, empty if none did.
    const std::string& error() const { return error_; }

private:
    bool Rotate();

    int fd_ = -1;
    std::string path_;
    std::size_t limit_ = kDefaultLimit;
    std::size_t size_ = 0;
    std::string error_;
};

}  // namespace engine
