#pragma once
#include "ui/Window.h"

// The new-skins window. Its contents come with the skin offers work; until then it only shows
// and hides as a Window.
class WndShopNewSkins : public Window {};
