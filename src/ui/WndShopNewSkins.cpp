#include "ui/WndShopNewSkins.h"
