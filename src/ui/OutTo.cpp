#include "ui/OutTo.h"

// The debug console fills the channel buffers; without a console every line is dropped.
void OutTo::Out(int, std::string_view) {}
