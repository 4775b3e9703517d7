/*
 * Loads one font, turns its glyphs into distance fields and packs them into a single-channel atlas
 * in rows called shelves. Get is the way in: it returns a cached glyph or has Rasterise place a
 * new one. Prefetch and FetchPending do the costly field work ahead of time, and Rasterise then
 * takes the finished field instead of making it. Each glyph placed widens the dirty row range and
 * raises the version, which lets a copy of the atlas follow.
 */
#include "platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace engine {
namespace {
stbtt_fontinfo* Info(std::vector<unsigned char>& storage) {
    return reinterpret_cast<stbtt_fontinfo*>(storage.data());
}
}  // namespace

FontAtlas& FontAtlas::Instance() {
    static FontAtlas a;
    return a;
}

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0) {
    glyphs_.reserve(256);
    fetched_.reserve(32);
    const std::string path = std::string(LIFTOFF_FONT_DIR) + "/DejaVuSans-Bold.ttf";
    std::ifstream in(path, std::ios::binary);
    if (in) font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info_.resize(sizeof(stbtt_fontinfo));
    // stb keeps a pointer into font_ rather than a copy, so the bytes must stay unchanged for as
    // long as info_ is used.
    if (font_.empty() ||
        !stbtt_InitFont(Info(info_), font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0))) {
        error_ = "cannot load the font " + path + "; 3D text will not be drawn";
        Log::Warning(error_);
        // An empty font_ is what loaded() tests, so clearing it makes the later calls skip stb
        // after a failed start.
        font_.clear();
        return;
    }
    scale_ = stbtt_ScaleForPixelHeight(Info(info_), kPixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(Info(info_), &asc, &desc, &gap);
    // desc is negative, so this is the full height from ascent to descent. With asc 1900 and desc
    // -500 the em is 2400 and ascent_ is about 0.79.
    const float em = static_cast<float>(asc - desc);
    ascent_ = static_cast<float>(asc) / em;
    descent_ = static_cast<float>(desc) / em;
    lineGap_ = static_cast<float>(gap) / em;
}

bool FontAtlas::Lacks(std::uint32_t cp) {
    // Glyph index 0 is the font's missing glyph. Leaving out '?' also stops Get from calling
    // itself without end when the font has no '?'.
    return loaded() && stbtt_FindGlyphIndex(Info(info_), static_cast<int>(cp)) == 0 && cp != ' ' && cp != '?';
}

namespace {
// The queue lives outside FontAtlas so that queueing text does not construct the atlas and load
// the font.
std::vector<std::uint32_t>& PendingFetches() {
    static std::vector<std::uint32_t> pending;
    return pending;
}
}  // namespace

void FontAtlas::Prefetch(std::string_view utf8) {
    std::vector<std::uint32_t>& pending = PendingFetches();
    for (std::uint32_t cp : DecodeUtf8(utf8)) pending.push_back(cp);
}

// Code points that are already placed, already fetched or not in the font are dropped without
// cost, so a call makes one field at most. Instance() is reached only when something is queued.
bool FontAtlas::FetchPending() {
    std::vector<std::uint32_t>& pending = PendingFetches();
    while (!pending.empty()) {
        const std::uint32_t cp = pending.front();
        pending.erase(pending.begin());
        FontAtlas& atlas = Instance();
        if (!atlas.loaded() || atlas.glyphs_.count(cp) || atlas.Lacks(cp)) continue;
        std::vector<Field>& fetched = atlas.fetched_;
        if (std::any_of(fetched.begin(), fetched.end(), [cp](const Field& f) { return f.codepoint == cp; }))
            continue;
        atlas.MakeField(cp, fetched.emplace_back());
        return true;
    }
    return false;
}

void FontAtlas::MakeField(std::uint32_t cp, Field& out) {
    out.codepoint = cp;
    const unsigned char onEdge = 128;
    // The value falls from 128 at the edge to 0 at kPadding texels outside, about 21.3 per texel.
    const float distScale = 128.0f / kPadding;
    unsigned char* sdf = stbtt_GetCodepointSDF(Info(info_), scale_, static_cast<int>(cp), kPadding, onEdge,
                                               distScale, &out.w, &out.h, &out.xoff, &out.yoff);
    // `out` may be a reused field, so old pixels must go before the early return; an empty sdf is
    // how Rasterise knows a blank glyph.
    out.sdf.clear();
    if (!sdf) return;  // a blank glyph (space)
    out.sdf.assign(sdf, sdf + static_cast<std::ptrdiff_t>(out.w) * out.h);
    stbtt_FreeSDF(sdf, nullptr);
}

const Glyph& FontAtlas::Get(std::uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (Lacks(cp)) {
        const Glyph fallback = Get('?');
        return glyphs_.emplace(cp, fallback).first->second;
    }
    if (loaded()) Rasterise(cp, g);
    // The glyph is stored even if Rasterise found no room. It then keeps its advance with
    // hasBitmap false, and the attempt and its warning are not repeated. Map growth does not move
    // stored entries, so returned references stay valid.
    return glyphs_.emplace(cp, g).first->second;
}

bool FontAtlas::Rasterise(std::uint32_t cp, Glyph& g) {
    stbtt_fontinfo* info = Info(info_);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
    g.advance = static_cast<float>(adv) * scale_ / kPixelHeight;
    // Made by Prefetch, or now.
    thread_local Field made;
    Field* field = &made;
    const auto fetched =
        std::find_if(fetched_.begin(), fetched_.end(), [cp](const Field& f) { return f.codepoint == cp; });
    if (fetched != fetched_.end())
        field = &*fetched;
    else
        MakeField(cp, made);
    const int w = field->w, h = field->h, xoff = field->xoff, yoff = field->yoff;
    const unsigned char* sdf = field->sdf.empty() ? nullptr : field->sdf.data();
    // Erasing waits for scope exit because `sdf` points into the fetched field until its rows are
    // copied, and it covers the early returns too.
    struct Done {  // a prefetched field is not needed once the glyph has its place
        std::vector<Field>& list;
        std::vector<Field>::iterator it;
        ~Done() {
            if (it != list.end()) list.erase(it);
        }
    } done{fetched_, fetched};
    if (!sdf) return true;  // a blank glyph (space)
    // Starts a new shelf below the tallest glyph of the current one, with a one-texel gap. At
    // shelfX_ 1000 a glyph 30 wide needs 1031 > 1024, so with shelfY_ 1 and shelfH_ 40 it goes to
    // x 1, y 42.
    if (shelfX_ + w + 1 > kWidth) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kHeight) {
        Log::Warning("3D text atlas is full; glyph " + std::to_string(cp) + " not drawn");
        return false;
    }
    for (int y = 0; y < h; ++y)
        std::copy(sdf + y * w, sdf + (y + 1) * w,
                  pixels_.begin() + static_cast<std::ptrdiff_t>((shelfY_ + y) * kWidth + shelfX_));
    g.texMin = {static_cast<float>(shelfX_), static_cast<float>(shelfY_)};
    g.texMax = {static_cast<float>(shelfX_ + w), static_cast<float>(shelfY_ + h)};
    // stb's offsets are y down from the baseline.
    g.quadMin = {static_cast<float>(xoff) / kPixelHeight, -static_cast<float>(yoff + h) / kPixelHeight};
    g.quadMax = {static_cast<float>(xoff + w) / kPixelHeight, -static_cast<float>(yoff) / kPixelHeight};
    g.hasBitmap = true;
    dirtyTop_ = std::min(dirtyTop_, shelfY_);
    dirtyBottom_ = std::max(dirtyBottom_, shelfY_ + h - 1);
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    ++version_;
    return true;
}

std::pair<int, int> FontAtlas::TakeDirtyRows() {
    const std::pair<int, int> rows(dirtyTop_, dirtyBottom_);
    // These values make an empty range, so the min and max in Rasterise start afresh with the next
    // glyph.
    dirtyTop_ = kHeight;
    dirtyBottom_ = -1;
    return rows;
}

float FontAtlas::Kerning(std::uint32_t a, std::uint32_t b) const {
    if (!loaded()) return 0;
    // Info takes mutable storage, hence the cast; the kerning lookup only reads it.
    auto* self = const_cast<FontAtlas*>(this);
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(Info(self->info_), static_cast<int>(a), static_cast<int>(b))) *
           scale_ / kPixelHeight;
}

std::vector<std::uint32_t> FontAtlas::DecodeUtf8(std::string_view s) {
    std::vector<std::uint32_t> out;
    DecodeUtf8(s, out);
    return out;
}

void FontAtlas::DecodeUtf8(std::string_view s, std::vector<std::uint32_t>& out) {
    out.clear();
    out.reserve(s.size());
    std::size_t i = 0;
    // The lead byte gives the length and the top bits, and each following byte adds six more. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text yields one U+FFFD and ends the decoding, which
        // also keeps the loop below within the string.
        if (i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by len, which rejects overlong
        // forms. C0 80 decodes to 0, below 0x80.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right after it survives: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
}

}  // namespace engine
