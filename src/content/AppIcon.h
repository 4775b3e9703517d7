#pragma once
#include "platform/render/Bitmap.h"

namespace liftoff::content {

// The game's icon, drawn procedurally at any size (the window's icon, and the PNGs the build
// installs for the desktop): a rocket with its flame climbing off a ramp into a purple-to-orange
// sky, on a rounded square. Transparent outside the square.
engine::Bitmap DrawAppIcon(int size);

}  // namespace liftoff::content
