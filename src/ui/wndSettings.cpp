#include "ui/wndSettings.h"

