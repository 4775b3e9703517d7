/*
 * Converts between the stored "1"/"0" text and a vector of flags, and lists the flags still off;
 * nothing is kept between calls.
 */
#include "cosmetics/SkinMask.h"

std::vector<bool> SkinMask::Read(std::string_view text, int length) {
    std::vector<bool> mask(static_cast<std::size_t>(length > 0 ? length : 0), false);
    for (std::size_t i = 0; i < mask.size() && i < text.size(); ++i) mask[i] = text[i] == '1';
    return mask;
}

std::string SkinMask::Write(const std::vector<bool>& mask, bool forceFirst, std::string_view stored) {
    std::string text;
    text.reserve(std::max(mask.size(), stored.size()));
    for (std::size_t i = 0; i < mask.size(); ++i) text += mask[i] || (i == 0 && forceFirst) ? '1' : '0';
    // With the flags {true, false} and a stored "0011" the result is "1011": the flags replace the
    // first two characters and the tail is carried over.
    for (std::size_t i = mask.size(); i < stored.size(); ++i) text += stored[i] == '1' ? '1' : '0';
    return text;
}

std::vector<int> SkinMask::Locked(const std::vector<bool>& mask) {
    std::vector<int> out;
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (!mask[i]) out.push_back(static_cast<int>(i));
    return out;
}
