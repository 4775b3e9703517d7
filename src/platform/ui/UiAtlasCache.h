#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Distance fields of the UI atlas kept on disk (glyphs of the UI faces, the shapes of the
// procedural sprites), so a later start reads them instead of rasterising them again (about a
// millisecond each). One file per field in `directory`, named after what it draws; each file
// carries the key of what made it (a hash of the rasterising code, the version and the field's
// own parameters, for a glyph the face's bytes), its size, the placement of a glyph and a
// checksum of its texels. A file of another key, a short, foreign or damaged file, or none, is
// a miss: the caller rasterises the field and stores it again. Files are written to a
// temporary name and renamed, so processes sharing the directory never read half a field.
class UiAtlasCache {
public:
    // One field: width x height texels, row 0 at the top; for a glyph the offset of its
    // top-left texel from the pen (stb's xoff/yoff), 0 for a sprite.
    struct Field {
        int width = 0, height = 0;
        int xoff = 0, yoff = 0;
        std::vector<std::uint8_t> texels;
    };

    // The key of the rasterising code in this build.
    static std::uint64_t BuildKey();
    // A 64-bit hash of bytes, chained through `seed`; used for the fields' keys.
    static std::uint64_t Hash(const void* data, std::size_t size, std::uint64_t seed);
    static std::uint64_t Mix(std::uint64_t seed, std::uint64_t value);

    explicit UiAtlasCache(std::string directory);

    const std::string& directory() const { return directory_; }
    // The field of that name, if a file of this key holds one; `out` is left alone on a miss.
    bool Load(std::string_view name, std::uint64_t key, Field& out) const;
    // Keeps the field for later starts; false (and nothing left behind) when the name cannot
    // form a file name or the directory cannot be written.
    bool Store(std::string_view name, std::uint64_t key, const Field& field) const;
    // The file that holds the field of that name.
    std::string PathOf(std::string_view name) const;
    // True for names the cache accepts: letters, digits, '_' and '-', at most 96 of them.
    static bool SafeName(std::string_view name);

    // The cache the UI's faces and sprites use; none (nullptr) until a directory is given, so
    // tests and headless runs rasterise as before. An empty directory switches it off.
    static void Use(const std::string& directory);
    static const UiAtlasCache* Shared();
    // Tells once per process that fields cannot be kept.
    void WarnCannotStore() const;

private:
    std::string directory_;
};

}  // namespace engine
