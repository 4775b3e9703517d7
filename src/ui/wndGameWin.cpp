#include "ui/wndGameWin.h"

// The result screens fill the win window.
void wndGameWin::Show(int) {}
