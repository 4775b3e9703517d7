#pragma once

// The merge workshop panel (filled by the merge window subsystem).
class WndMerge {
public:
    static inline bool _state = false;  // the panel is shown
    static bool IsVisible() { return _state; }
};
