/*
 * Keeps distance fields on disk, one file per name, so they need not be made again at each start.
 * Store writes a header followed by the texels, and Load accepts a file only if its magic, key,
 * sizes, length and checksum all agree. A changed key therefore turns old files into misses. One
 * process-wide instance is set by Use and read through Shared.
 */
#include "platform/ui/UiAtlasCache.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/core/AtomicFile.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
constexpr char kMagic[8] = {'L', 'F', 'U', 'I', 'S', 'D', 'F', '1'};
// Larger than any field the UI makes (the atlas is 2048 texels wide).
constexpr std::uint32_t kMaxSide = 2048;

struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint32_t width;
    std::uint32_t height;
    std::int32_t xoff;
    std::int32_t yoff;
    std::uint64_t checksum;
};
// The header is written and read as raw memory in the host's byte order. 8 + 8 + 4 * 4 + 8 = 40
// shows that the struct has no padding, whose bytes would be unspecified on disk.
static_assert(sizeof(Header) == 40);

// Closes the file on each of Load's early returns.
struct File {
    std::FILE* f = nullptr;
    ~File() {
        if (f) std::fclose(f);
    }
};

std::unique_ptr<const UiAtlasCache>& SharedSlot() {
    static std::unique_ptr<const UiAtlasCache> cache;
    return cache;
}
}  // namespace

std::uint64_t UiAtlasCache::Mix(std::uint64_t seed, std::uint64_t value) {
    // One round of a 64-bit finaliser over the pair: every input bit reaches every output bit.
    std::uint64_t h = seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 31;
    return h;
}

std::uint64_t UiAtlasCache::Hash(const void* data, std::size_t size, std::uint64_t seed) {
    // Eight bytes a step, so hashing a font file (under a megabyte) costs a fraction of a
    // millisecond; the tail and the length go in last.
    const auto* p = static_cast<const unsigned char*>(data);
    // Mixing in the size separates inputs that differ only in trailing zeros: one zero byte and
    // two zero bytes both give a tail of 0.
    std::uint64_t h = Mix(seed, size);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        // Copying avoids a misaligned read, since the data may start at any address.
        std::memcpy(&word, p + i, sizeof word);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 29;
    }
    std::uint64_t tail = 0;
    // Packs the last 0 to 7 bytes with the first one lowest: 01 02 becomes 0x0201.
    for (std::size_t k = 0; i < size; ++i, ++k) tail |= static_cast<std::uint64_t>(p[i]) << (8 * k);
    return Mix(h, tail);
}

std::uint64_t UiAtlasCache::BuildKey() {
    // Without the rasteriser's own key a changed shape or glyph field would draw stale texels.
#ifndef LIFTOFF_UI_RASTER_KEY
#error "LIFTOFF_UI_RASTER_KEY (a hash of the UI rasterising sources) comes from src/CMakeLists.txt"
#endif
    return Hash(LIFTOFF_VERSION, std::strlen(LIFTOFF_VERSION), LIFTOFF_UI_RASTER_KEY);
}

// The name becomes part of a path, so separators and dots are refused: "../x" fails at its first
// character. The cast matters because isalnum is undefined for negative char values.
bool UiAtlasCache::SafeName(std::string_view name) {
    if (name.empty() || name.size() > 96) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

UiAtlasCache::UiAtlasCache(std::string directory) : directory_(std::move(directory)) {}

std::string UiAtlasCache::PathOf(std::string_view name) const {
    return directory_ + "/" + std::string(name) + ".sdf";
}

// Returns false for a missing file and a rejected one alike, and leaves out untouched unless every
// check passes.
bool UiAtlasCache::Load(std::string_view name, std::uint64_t key, Field& out) const {
    if (directory_.empty() || !SafeName(name)) return false;
    File file{std::fopen(PathOf(name).c_str(), "rb")};
    if (!file.f) return false;
    Header h{};
    if (std::fread(&h, sizeof h, 1, file.f) != 1) return false;
    // The sizes are checked before they are used to allocate, which limits the buffer to 2048 *
    // 2048 bytes, or 4 MiB.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.width == 0 || h.height == 0 ||
        h.width > kMaxSide || h.height > kMaxSide)
        return false;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(h.width) * h.height);
    if (std::fread(texels.data(), 1, texels.size(), file.f) != texels.size()) return false;
    if (std::fgetc(file.f) != EOF) return false;  // longer than its header says
    // The key seeds the checksum, so Load and Store must pass the same one.
    if (Hash(texels.data(), texels.size(), h.key) != h.checksum) return false;
    out.width = static_cast<int>(h.width);
    out.height = static_cast<int>(h.height);
    out.xoff = h.xoff;
    out.yoff = h.yoff;
    out.texels = std::move(texels);
    return true;
}

// Applies the same name and size limits as Load, so it does not write a field that Load would turn
// down for them.
bool UiAtlasCache::Store(std::string_view name, std::uint64_t key, const Field& field) const {
    if (directory_.empty() || !SafeName(name)) return false;
    if (field.width <= 0 || field.height <= 0 || field.width > static_cast<int>(kMaxSide) ||
        field.height > static_cast<int>(kMaxSide) ||
        field.texels.size() != static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height))
        return false;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.width = static_cast<std::uint32_t>(field.width);
    h.height = static_cast<std::uint32_t>(field.height);
    h.xoff = field.xoff;
    h.yoff = field.yoff;
    h.checksum = Hash(field.texels.data(), field.texels.size(), key);
    return AtomicFile::Write(directory_, PathOf(name),
                             {{&h, sizeof h}, {field.texels.data(), field.texels.size()}});
}

// An empty directory switches the shared cache off. Each call destroys the previous instance, so a
// pointer obtained earlier from Shared must not be used afterwards.
void UiAtlasCache::Use(const std::string& directory) {
    SharedSlot() = directory.empty() ? nullptr : std::make_unique<const UiAtlasCache>(directory);
}

const UiAtlasCache* UiAtlasCache::Shared() {
    return SharedSlot().get();
}

void UiAtlasCache::WarnCannotStore() const {
    static std::atomic<bool> warned{false};
    // The exchange returns false to the first caller only, so there is one warning per process,
    // even with several caches or threads.
    if (!warned.exchange(true))
        Log::Warning("ui: cannot keep glyphs and sprites in " + directory_ +
                     "; they are made at every start");
}

}  // namespace engine
