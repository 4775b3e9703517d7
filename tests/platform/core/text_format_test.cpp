#include "platform/core/TextFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Log lines carry floats as the shortest text that reads back as the same value, without a
// trailing ".0" or an exponent for everyday values.
TEST(TextFormat, FloatIsTheShortestTextThatReadsBackTheSame) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{12.5f, "12.5"},           {-1.0f, "-1"},   {0.25f, "0.25"}, {0.1f, "0.1"}, {0.0f, "0"},
                 {1234.5678f, "1234.5677"}, {1e-7f, "1e-07"}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::FloatText(c.value), c.text) << c.value;
        EXPECT_EQ(std::strtof(engine::FloatText(c.value).c_str(), nullptr), c.value) << c.value;
    }
    EXPECT_EQ(engine::FloatText(std::numeric_limits<float>::max()), "3.4028235e+38");
}

}  // namespace
