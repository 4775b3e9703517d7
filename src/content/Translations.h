#pragma once
#include "ui/Localization.h"

namespace content {

// Every English text the player sees, with its translations into Russian, Ukrainian, German,
// French, Spanish, Portuguese, Italian, Polish and Turkish. "@" stands for a number the code
// fills in after the lookup.
Localization::Table Translations();

// Installs the table and takes the device's language (English where the font cannot draw its
// script); logs the choice. Runs before the windows are built.
void UseDeviceLanguage();

}  // namespace content
