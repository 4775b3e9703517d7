/*
 * Writes a float with to_chars and cuts the string at its end pointer.
 */
#include "platform/core/TextFormat.h"

#include <charconv>

namespace engine {

std::string FloatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace engine
