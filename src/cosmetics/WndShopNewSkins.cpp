#include "cosmetics/WndShopNewSkins.h"
