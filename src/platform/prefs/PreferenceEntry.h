#pragma once
#include <string>

namespace engine {

// One stored preference with its type, as a whole-store copy lists it.
struct PreferenceEntry {
    enum class Type { Int, Float, String };
    std::string key;
    Type type = Type::Int;
    long long intValue = 0;
    double floatValue = 0;  // NaN for a stored NaN
    std::string text;
};

}  // namespace engine
