/*
 * Loads a TrueType face with stb_truetype, serves its metrics and kerning in em units, and turns
 * glyph outlines into distance fields placed in the shared UI atlas. GetGlyph makes a record per
 * codepoint with metrics only; Region fills in the atlas part of that record the first time it is
 * asked for. The field then comes from the fetched_ list that FetchPending fills, from the disk
 * cache, or from stb, in that order. Both the stb calls and the cache key read the font bytes in
 * data_, so these have to stay in place while the face is loaded.
 */
#include "platform/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/ui/TextLayout.h"

#ifndef LIFTOFF_FONT_DIR
#define LIFTOFF_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine {

struct Font::Info {
    stbtt_fontinfo font{};
};

namespace {
Font& Shared(bool bold) {
    static Font regular(std::string(LIFTOFF_FONT_DIR) + "/DejaVuSans.ttf");
    static Font boldFace(std::string(LIFTOFF_FONT_DIR) + "/DejaVuSans-Bold.ttf");
    // A static's initialiser runs on the first call only, so a warning is logged once and not at
    // each lookup.
    static bool linked = [] {
        // A face that failed to load borrows the other one, so text still shows.
        if (!regular.loaded() && boldFace.loaded()) Log::Warning("UI text falls back to the bold face");
        if (!boldFace.loaded() && regular.loaded()) Log::Warning("UI text falls back to the regular face");
        return true;
    }();
    (void)linked;
    Font& f = bold ? boldFace : regular;
    Font& other = bold ? regular : boldFace;
    // With neither face loaded the requested one is still returned: a valid reference whose glyphs
    // have index 0 and no advance.
    if (!f.loaded() && other.loaded()) return other;
    return f;
}
}  // namespace

Font& Font::Regular() {
    return Shared(false);
}
Font& Font::Bold() {
    return Shared(true);
}

Font::Font(const std::string& path) : path_(path), info_(std::make_unique<Info>()) {
    kerning_.reserve(1024);
    low_.resize(kLow);
    lowLoaded_.assign(kLow, false);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("cannot open the UI font " + path + " (install fonts-dejavu-core); text is not drawn");
        return;
    }
    // stb keeps a pointer into these bytes instead of copying them, so data_ must not be changed
    // or resized after stbtt_InitFont succeeds.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (data_.empty() || offset < 0 || !stbtt_InitFont(&info_->font, data_.data(), offset)) {
        Log::Error("the UI font " + path + " is not a TrueType font; text is not drawn");
        data_.clear();
        return;
    }
    // Scaling the em to one pixel gives the factor from font units to em: in a face with 2048
    // units per em, an advance of 1024 becomes 0.5.
    emScale_ = stbtt_ScaleForMappingEmToPixels(&info_->font, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * emScale_;
    descent_ = static_cast<float>(desc) * emScale_;
    lineGap_ = static_cast<float>(gap) * emScale_;
    loaded_ = true;
}

// Defined here because unique_ptr needs the complete Info type to delete it, and the header only
// declares that type.
Font::~Font() = default;

Font::Glyph Font::Load(char32_t cp) {
    Glyph g;
    if (!loaded_) return g;
    // A character the face lacks gets index 0, and the metrics below are then those of the face's
    // glyph 0.
    g.index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_->font, g.index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * emScale_;
    g.empty = stbtt_IsGlyphEmpty(&info_->font, g.index) != 0;
    return g;
}

// The returned reference stays valid for the font's life: low_ is sized once in the constructor,
// and unordered_map does not move its elements when it grows. Region relies on this to write into
// the record.
const Font::Glyph& Font::GetGlyph(char32_t cp) {
    if (cp < kLow) {
        if (!lowLoaded_[cp]) {
            low_[cp] = Load(cp);
            lowLoaded_[cp] = true;
        }
        return low_[cp];
    }
    auto it = high_.find(cp);
    if (it != high_.end()) return it->second;
    return high_.emplace(cp, Load(cp)).first->second;
}

float Font::Kerning(const Glyph& a, const Glyph& b) {
    if (!loaded_ || a.index == 0 || b.index == 0) return 0;
    // The left glyph takes the high 16 bits, so the order of a pair matters: glyphs 36 and 57 give
    // 0x00240039, the reverse gives 0x00390024.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(a.index) << 16) | static_cast<std::uint32_t>(b.index & 0xffff);
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    const float k = static_cast<float>(stbtt_GetGlyphKernAdvance(&info_->font, a.index, b.index)) * emScale_;
    kerning_.emplace(key, k);
    return k;
}

bool Font::FetchField(int glyphIndex, UiAtlasCache::Field& out) {
    // Read from the cache when an earlier start kept the field, rasterised (and kept) otherwise.
    const UiAtlasCache* cache = UiAtlasCache::Shared();
    const std::string name = cache ? FieldName(glyphIndex) : std::string();
    const std::uint64_t key = cache ? FieldKey(glyphIndex) : 0;
    if (!cache || !cache->Load(name, key, out)) {
        if (!MakeField(glyphIndex, out)) return false;
        // A failed store costs only the warning; the field just made is still returned to the
        // caller.
        if (cache && UiAtlasCache::SafeName(name) && !cache->Store(name, key, out)) cache->WarnCannotStore();
    }
    return true;
}

namespace {
std::u32string& PendingFetches(bool bold) {
    static std::u32string pending[2];
    return pending[bold ? 1 : 0];
}
}  // namespace

void Font::Prefetch(bool bold, std::string_view utf8) {
    PendingFetches(bold) += TextLayout::Decode(utf8);
}

bool Font::FetchPending() {
    // The regular queue goes first. Emptiness is tested before Get, so a face is not loaded for an
    // empty queue, and a queue that needs no work lets the loop go on to the next face.
    for (const bool bold : {false, true})
        if (std::u32string& pending = PendingFetches(bold); !pending.empty() && Get(bold).FetchOne(pending))
            return true;
    return false;
}

bool Font::FetchOne(std::u32string& pending) {
    while (!pending.empty()) {
        const char32_t c = pending.front();
        pending.erase(0, 1);
        // Without a face the loop just drains the queue, so it is not looked at again on later
        // frames.
        if (!loaded_) continue;
        const Glyph& g = GetGlyph(c);
        if (g.rasterised || g.empty) continue;
        // Different codepoints can share one glyph index, so the list is searched by index.
        if (std::any_of(fetched_.begin(), fetched_.end(),
                        [&](const Fetched& f) { return f.index == g.index; }))
            continue;
        Fetched f{g.index, {}};
        if (FetchField(g.index, f.field)) fetched_.push_back(std::move(f));
        // Returns true even when no field could be made, which limits a call to one attempt.
        return true;
    }
    return false;
}

void Font::Prewarm(std::string_view utf8) {
    for (char32_t c : TextLayout::Decode(utf8)) Region(GetGlyph(c));
}

std::string Font::FieldName(int glyphIndex) const {
    // The face's file name without its folder and extension; a name the cache cannot take
    // leaves the glyph uncached.
    std::string_view stem(path_);
    if (const auto slash = stem.rfind('/'); slash != std::string_view::npos) stem.remove_prefix(slash + 1);
    if (const auto dot = stem.rfind('.'); dot != std::string_view::npos) stem = stem.substr(0, dot);
    // For example, glyph 36 of DejaVuSans-Bold.ttf is named "glyph-DejaVuSans-Bold-36".
    return "glyph-" + std::string(stem) + "-" + std::to_string(glyphIndex);
}

std::uint64_t Font::FieldKey(int glyphIndex) {
    if (!faceKey_) {
        // The face's own bytes: another font file under the same name is another key.
        std::uint64_t k = UiAtlasCache::Hash(data_.data(), data_.size(), UiAtlasCache::BuildKey());
        k = UiAtlasCache::Mix(k, static_cast<std::uint64_t>(kSdfEm * 1000.0f));
        k = UiAtlasCache::Mix(k, static_cast<std::uint64_t>(kPadding));
        k = UiAtlasCache::Mix(k, static_cast<std::uint64_t>(kRange * 1000.0f));
        // Zero marks a key not computed yet, so a hash that comes out as zero is stored as 1.
        faceKey_ = k ? k : 1;
    }
    return UiAtlasCache::Mix(faceKey_, static_cast<std::uint64_t>(glyphIndex));
}

bool Font::MakeField(int glyphIndex, UiAtlasCache::Field& out) const {
    if (!loaded_) return false;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, kSdfEm);
    // The outline has the value 128 and each texel of distance changes it by 128 / 8 = 16, so the
    // field reaches 0 eight texels outside, which is just the padding.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info_->font, scale, glyphIndex, kPadding, 128, 128.0f / kRange,
                                           &w, &h, &xoff, &yoff);
    if (!sdf) return false;
    out.width = w;
    out.height = h;
    out.xoff = xoff;
    out.yoff = yoff;
    out.texels.assign(sdf, sdf + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    stbtt_FreeSDF(sdf, nullptr);
    return w > 0 && h > 0;
}

const AtlasRegion& Font::Region(const Glyph& cg) {
    Glyph& g = const_cast<Glyph&>(cg);  // glyphs are owned by this font; the field is a cache
    if (g.rasterised) return g.region;
    // Set before any work, so a glyph that fails here is not tried again on each draw and keeps
    // its empty region.
    g.rasterised = true;
    if (!loaded_ || g.empty) return g.region;
    UiAtlasCache::Field field;
    const auto fetched =
        std::find_if(fetched_.begin(), fetched_.end(), [&](const Fetched& f) { return f.index == g.index; });
    if (fetched != fetched_.end()) {
        field = std::move(fetched->field);
        fetched_.erase(fetched);
    } else if (!FetchField(g.index, field)) {
        return g.region;
    }
    g.region = UiAtlas::Instance().Allocate(field.width, field.height);
    if (g.region.valid()) {
        UiAtlas::Instance().Write(g.region, field.texels.data(), field.width);
        g.left = static_cast<float>(field.xoff) / kSdfEm;
        // stb measures yoff downwards from the baseline, hence the sign: -36 at 48 texels per em
        // puts the top 0.75 em above it.
        g.top = static_cast<float>(-field.yoff) / kSdfEm;
        g.width = static_cast<float>(field.width) / kSdfEm;
        g.height = static_cast<float>(field.height) / kSdfEm;
    } else {
        Log::Error("UI atlas is full: a glyph of " + path_ + " is not drawn");
    }
    return g.region;
}

}  // namespace engine
