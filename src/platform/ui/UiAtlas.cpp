/*
 * Packs rectangles into a single texture, left to right on shelves that stack in increasing y.
 * Allocate reserves space and doubles the height when needed; Write then fills it and widens the
 * dirty row range.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

UiAtlas& UiAtlas::Instance() {
    static UiAtlas atlas;
    return atlas;
}

UiAtlas::UiAtlas() {
    // The solid block takes a 6 x 6 cell with its gutter and covers x and y from 1 to 5, so its
    // centre is the (3, 3) that solidUv returns.
    pixels_.assign(static_cast<std::size_t>(kWidth) * height_, 0);
    // Solid block in the corner: a distance field that reads "inside" everywhere.
    const AtlasRegion solid = Allocate(4, 4);
    std::uint8_t full[16];
    std::memset(full, 255, sizeof full);
    Write(solid, full, 4);
    dirtyMin_ = 0;
    dirtyMax_ = height_ - 1;
}

void UiAtlas::Grow() {
    const int newHeight = std::min(kMaxHeight, height_ * 2);
    // The width is fixed, so growing only appends rows and existing texels keep their offsets.
    pixels_.resize(static_cast<std::size_t>(kWidth) * newHeight, 0);
    dirtyMin_ = 0;
    dirtyMax_ = newHeight - 1;
    height_ = newHeight;
    ++version_;
}

AtlasRegion UiAtlas::Allocate(int w, int h) {
    const int gw = w + 2, gh = h + 2;  // gutter keeps linear filtering from bleeding
    if (w <= 0 || h <= 0 || gw > kWidth) return {};
    // A shelf is as tall as its tallest cell; space left at its right end is not used again.
    if (shelfX_ + gw > kWidth) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    while (shelfY_ + gh > height_) {
        if (height_ >= kMaxHeight) {
            full_ = true;
            return {};
        }
        Grow();
    }
    AtlasRegion r{shelfX_ + 1, shelfY_ + 1, w, h};
    shelfX_ += gw;
    shelfH_ = std::max(shelfH_, gh);
    return r;
}

void UiAtlas::Write(const AtlasRegion& r, const std::uint8_t* src, int stride) {
    if (!r.valid()) return;
    for (int row = 0; row < r.h; ++row)
        std::memcpy(&pixels_[static_cast<std::size_t>(r.y + row) * kWidth + r.x],
                    src + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(r.w));
    dirtyMin_ = std::min(dirtyMin_, r.y);
    dirtyMax_ = std::max(dirtyMax_, r.y + r.h - 1);
    ++version_;
}

}  // namespace engine
