#pragma once
#include <cstdint>

// Kinds of advertising the mediation adapter can load; the game uses Rewarded only.
enum class ADType : std::int32_t { All = 0, Banner = 1, Interstitial = 2, Rewarded = 3, None = 4 };
