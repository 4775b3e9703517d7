#pragma once
#include "platform/core/Event.h"

// The advertising facade (filled by the advertising subsystem); the run controller listens to
// its shown and hidden callbacks.
class ADs {
public:
    static inline engine::Event<bool> _AdShown;
    static inline engine::Event<bool> _AdHidden;
};
