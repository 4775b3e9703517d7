#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiAtlasCache.h"

namespace engine {

// A TrueType face (DejaVu Sans, regular or bold) with glyph metrics and distance-field glyphs
// rasterised into the UI atlas on first use. Metrics are in em units: multiply by the font size.
class Font {
public:
    struct Glyph {
        int index = 0;      // glyph index in the face (0 = the face has no such character)
        float advance = 0;  // em
        // Distance field: atlas texels and where the region's top-left sits relative to the pen
        // on the baseline (em, y up), filled by Font::Region.
        AtlasRegion region;
        float left = 0, top = 0, width = 0, height = 0;
        bool rasterised = false;
        bool empty = true;  // nothing to draw (space)
    };

    // The shared faces, loaded from the font folder the first time they are asked for. A face
    // that cannot be read logs one clear line and falls back to the other one; with neither,
    // text lays out with zero widths and draws nothing.
    static Font& Regular();
    static Font& Bold();
    static Font& Get(bool bold) { return bold ? Bold() : Regular(); }

    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, negative
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    const Glyph& GetGlyph(char32_t codepoint);
    bool HasGlyph(char32_t codepoint) { return GetGlyph(codepoint).index != 0; }
    float Kerning(const Glyph& a, const Glyph& b);  // em
    // Rasterises the glyph's field into the atlas when it is not there yet; an empty region for
    // glyphs without outline or when the atlas is full.
    const AtlasRegion& Region(const Glyph& g);
    // Rasterises the glyphs of a UTF-8 string now (a loading screen can take the cost, about a
    // millisecond per glyph, instead of the first frame that shows them).
    void Prewarm(std::string_view utf8);
    // Queues glyphs of a UTF-8 string in the regular or bold face whose fields are read (or
    // made) beside the atlas, one per drawn frame (FetchPending, called by the canvas renderer),
    // so the frames after the start (the menu) take the cost. Each still takes its place in the
    // atlas when it is first drawn, as it would have, so the atlas is the same, but a counter's
    // digit first shown in play reads no file and allocates nothing then. A run that draws
    // nothing makes nothing (nor loads the face for it).
    static void Prefetch(bool bold, std::string_view utf8);
    // Fetches one queued glyph; false when none is left.
    static bool FetchPending();

    // The fields are made at this em size with this padding; values fall from 1 to 0 over
    // 2 * kRange texels across the edge.
    static constexpr float kSdfEm = 48.0f;
    static constexpr int kPadding = 8;
    static constexpr float kRange = 8.0f;

private:
    Glyph Load(char32_t codepoint);
    // A glyph's distance field as stb rasterises it; false for a glyph without one.
    bool MakeField(int glyphIndex, UiAtlasCache::Field& out) const;
    // The field from the cache when an earlier start kept it, made (and kept) otherwise.
    bool FetchField(int glyphIndex, UiAtlasCache::Field& out);
    // Fetches the first glyph of `pending` that needs it, dropping those before it.
    bool FetchOne(std::u32string& pending);
    // Its name and key in the UI atlas cache.
    std::string FieldName(int glyphIndex) const;
    std::uint64_t FieldKey(int glyphIndex);

    std::string path_;
    bool loaded_ = false;
    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    float emScale_ = 0;          // font units -> em
    std::uint64_t faceKey_ = 0;  // hash of the face's bytes and the field parameters, made on first use
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    std::vector<Glyph> low_;  // codepoints below kLow, index = codepoint
    std::vector<bool> lowLoaded_;
    std::unordered_map<char32_t, Glyph> high_;
    struct Fetched {
        int index;
        UiAtlasCache::Field field;
    };
    std::vector<Fetched> fetched_;  // fetched for Prefetch, not in the atlas yet
    // Pairs met so far; its nodes come from the engine's free lists and its buckets are made
    // with the font, so a pair first met in play (a counter's new digits) reaches no heap.
    std::unordered_map<std::uint32_t, float, std::hash<std::uint32_t>, std::equal_to<std::uint32_t>,
                       PoolAllocator<std::pair<const std::uint32_t, float>>>
        kerning_;
    static constexpr char32_t kLow = 0x500;  // Latin and Cyrillic
};

}  // namespace engine
