#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

// A rectangle of texels in the atlas.
struct AtlasRegion {
    int x = 0, y = 0, w = 0, h = 0;
    bool valid() const { return w > 0 && h > 0; }
};

// The one single-channel texture every UI quad samples: distance fields of glyphs and of the
// procedural sprites, plus a solid block for plain colour. Filled on demand on the CPU; the
// renderer uploads the rows that changed. Regions never move, so texel coordinates stay valid
// when the atlas grows taller.
class UiAtlas {
public:
    static constexpr int kWidth = 2048;
    static constexpr int kMaxHeight = 4096;

    static UiAtlas& Instance();

    // Space for w x h texels (with a one-texel gutter around it); invalid when the atlas is full.
    AtlasRegion Allocate(int w, int h);
    // Copies rows of src (w bytes each, `stride` apart) into the region.
    void Write(const AtlasRegion& r, const std::uint8_t* src, int stride);

    int width() const { return kWidth; }
    int height() const { return height_; }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::uint8_t At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * kWidth + x]; }
    // Texel coordinates of the centre of the solid block (distance field value 1 everywhere).
    glm::vec2 solidUv() const { return {3.0f, 3.0f}; }
    bool full() const { return full_; }

    // Rows written since the last ClearDirty (dirtyMax < dirtyMin when nothing changed), and a
    // counter that moves on every write or growth.
    int dirtyMin() const { return dirtyMin_; }
    int dirtyMax() const { return dirtyMax_; }
    std::uint64_t version() const { return version_; }
    void ClearDirty() {
        dirtyMin_ = height_;
        dirtyMax_ = -1;
    }

private:
    UiAtlas();
    void Grow();

    std::vector<std::uint8_t> pixels_;
    int height_ = 1024;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int dirtyMin_ = 0, dirtyMax_ = 0;
    std::uint64_t version_ = 1;
    bool full_ = false;
};

}  // namespace engine
