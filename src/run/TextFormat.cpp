/*
 * Formats floats with std::to_chars, which ignores the locale and writes no terminating zero, so
 * the length comes from the returned end pointer.
 */
#include "run/TextFormat.h"

#include <charconv>

namespace runtext {

std::string Float(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace runtext
