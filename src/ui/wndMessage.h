#pragma once
#include <string>

#include "platform/core/Component.h"

// The message box (filled by the window framework).
class wndMessage : public engine::Component {
public:
    void Show(const std::string& message);
};
