#include "ui/wndMessage.h"

// The window framework fills showing the box with its text.
void wndMessage::Show(const std::string&) {}
