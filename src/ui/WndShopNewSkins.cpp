#include "ui/WndShopNewSkins.h"

