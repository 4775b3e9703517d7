#include "platform/audio/AudioClipCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/AtomicFile.h"

namespace engine {
namespace {
constexpr char kMagic[8] = {'L', 'F', 'C', 'L', 'I', 'P', '0', '1'};
// Longer than any sound the game makes (the longest is a few seconds).
constexpr std::uint32_t kMaxSamples = 60u * 44100u;

struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint32_t frequency;
    std::uint32_t count;
    std::uint64_t checksum;
};
static_assert(sizeof(Header) == 32);

std::uint64_t Checksum(const std::vector<float>& samples) {
    // FNV-1a over the sample bits, four bytes at a time.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (float f : samples) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
    }
    return h;
}

bool SafeName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

struct File {
    std::FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};
}  // namespace

std::uint64_t AudioClipCache::BuildKey() {
    // Without the synthesis' own key a changed synthesiser would play stale clips.
#ifndef LIFTOFF_SYNTH_KEY
#error "LIFTOFF_SYNTH_KEY (a hash of the synthesis sources) comes from src/CMakeLists.txt"
#endif
    std::uint64_t key = LIFTOFF_SYNTH_KEY;
    for (const char* c = LIFTOFF_VERSION; *c; ++c)
        key = (key ^ static_cast<unsigned char>(*c)) * 0x100000001b3ull;
    return key;
}

AudioClipCache::AudioClipCache(std::string directory, std::uint64_t key)
    : directory_(std::move(directory)), key_(key) {}

std::string AudioClipCache::PathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name) + ".clip";
}

bool AudioClipCache::Load(std::string_view name, int frequency, std::vector<float>& samples) const {
    if (directory_.empty() || !SafeName(name)) return false;
    File file{std::fopen(PathOf(name).c_str(), "rb")};
    if (!file.f) return false;
    Header h{};
    if (std::fread(&h, sizeof h, 1, file.f) != 1) return false;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key_ ||
        h.frequency != static_cast<std::uint32_t>(frequency) || h.count > kMaxSamples)
        return false;
    std::vector<float> read(h.count);
    if (h.count && std::fread(read.data(), sizeof(float), h.count, file.f) != h.count) return false;
    if (std::fgetc(file.f) != EOF) return false;  // longer than its header says
    if (Checksum(read) != h.checksum) return false;
    samples = std::move(read);
    return true;
}

int AudioClipCache::Length(std::string_view name, int frequency) const {
    if (directory_.empty() || !SafeName(name)) return -1;
    // Asked at a sound's first play, in the middle of a frame: the path is put together in a
    // buffer on the stack and the header read with plain system calls, so the answer costs no
    // heap allocation (a directory too long for the buffer takes the path of PathOf).
    char buffer[512];
    std::string longPath;
    const char* path = buffer;
    if (directory_.size() + name.size() + 8 <= sizeof buffer) {
        char* end = std::copy(directory_.begin(), directory_.end(), buffer);
        *end++ = '/';
        end = std::copy(name.begin(), name.end(), end);
        std::memcpy(end, ".clip", 6);
    } else {
        longPath = PathOf(name);
        path = longPath.c_str();
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    Header h{};
    struct stat st {};
    const bool read = ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!read) return -1;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key_ ||
        h.frequency != static_cast<std::uint32_t>(frequency) || h.count > kMaxSamples)
        return -1;
    if (static_cast<std::uintmax_t>(st.st_size) !=
        sizeof h + static_cast<std::uintmax_t>(h.count) * sizeof(float))
        return -1;
    return static_cast<int>(h.count);
}

bool AudioClipCache::Store(std::string_view name, int frequency, const std::vector<float>& samples) const {
    if (directory_.empty() || !SafeName(name) || samples.size() > kMaxSamples) return false;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key_;
    h.frequency = static_cast<std::uint32_t>(frequency);
    h.count = static_cast<std::uint32_t>(samples.size());
    h.checksum = Checksum(samples);
    return AtomicFile::Write(directory_, PathOf(name),
                             {{&h, sizeof h}, {samples.data(), samples.size() * sizeof(float)}});
}

}  // namespace engine
