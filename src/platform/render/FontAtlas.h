#pragma once
#include <algorithm>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/BlockPool.h"

namespace engine {

// One glyph as the text layout needs it. Units are ems (1 = the font's ascent-to-descent
// height), y up from the baseline; atlas coordinates are texels.
struct Glyph {
    float advance = 0;
    glm::vec2 quadMin{0}, quadMax{0};
    glm::vec2 texMin{0}, texMax{0};
    bool hasBitmap = false;
};

// Signed-distance-field glyphs of DejaVu Sans Bold, rasterised with stb_truetype on first use
// into one single-channel atlas (inside > 0.5, edge at 0.5), so 3D text stays sharp at any
// size. Works without a GPU; the renderer uploads the atlas when its version moves.
class FontAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 2048;
    static constexpr float kPixelHeight = 48;  // rasterisation size of one em
    static constexpr int kPadding = 6;         // distance-field reach in texels

    static FontAtlas& Instance();

    bool loaded() const { return !font_.empty(); }
    const std::string& error() const { return error_; }
    // The glyph of a code point; a code point the font lacks falls back to '?'.
    const Glyph& Get(std::uint32_t codepoint);
    // Queues the glyphs of a UTF-8 string to be rasterised beside the atlas, one per drawn frame
    // (FetchPending, called by the renderer), so the frames after the start (the menu) take the
    // cost. Each still takes its place in the atlas when it is first drawn, as it would have,
    // so the atlas is the same, but a label first shown in play neither rasterises nor
    // allocates then. A run that draws nothing (headless) makes nothing and loads no font.
    static void Prefetch(std::string_view utf8);
    // Makes one queued glyph; false when none is left.
    static bool FetchPending();
    float Kerning(std::uint32_t a, std::uint32_t b) const;
    float ascent() const { return ascent_; }    // ems above the baseline
    float descent() const { return descent_; }  // ems below it (negative)
    float lineGap() const { return lineGap_; }

    int width() const { return kWidth; }
    int height() const { return kHeight; }
    const std::uint8_t* pixels() const { return pixels_.data(); }
    std::uint64_t version() const { return version_; }
    // The rows written since the last call, [top, bottom] (top > bottom when none), so that a
    // copy of the atlas can follow by those rows alone.
    std::pair<int, int> TakeDirtyRows();
    // Rows from the top that hold glyphs (the rest is empty).
    int usedRows() const { return std::min(kHeight, shelfY_ + shelfH_ + 1); }

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::vector<std::uint32_t> DecodeUtf8(std::string_view s);
    // The same into a list the caller keeps (its capacity stays for the next text).
    static void DecodeUtf8(std::string_view s, std::vector<std::uint32_t>& out);

private:
    FontAtlas();
    // A glyph's distance field as stb makes it (empty for a blank glyph).
    struct Field {
        std::uint32_t codepoint = 0;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        std::vector<unsigned char> sdf;
    };
    void MakeField(std::uint32_t cp, Field& out);
    // Whether the code point is drawn as '?'.
    bool Lacks(std::uint32_t cp);
    bool Rasterise(std::uint32_t cp, Glyph& g);

    std::vector<unsigned char> font_;
    std::vector<unsigned char> info_;  // stbtt_fontinfo storage
    std::string error_;
    float scale_ = 1;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    std::uint64_t version_ = 1;
    int dirtyTop_ = kHeight, dirtyBottom_ = -1;
    // Its nodes come from the engine's free lists and its buckets are made with the atlas.
    std::unordered_map<std::uint32_t, Glyph, std::hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                       PoolAllocator<std::pair<const std::uint32_t, Glyph>>>
        glyphs_;
    std::vector<Field> fetched_;  // made by Prefetch, not in the atlas yet
};

}  // namespace engine
