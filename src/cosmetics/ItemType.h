#pragma once
#include <cstdint>

// The three kinds of skins an offer unlocks.
enum class ItemType : std::int32_t { Jetpack = 0, Skin = 1, Bike = 2 };
