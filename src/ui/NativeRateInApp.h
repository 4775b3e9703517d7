#pragma once
#include "platform/core/Component.h"

// The store's in-app review dialog. It is ready only where the platform offers a store review
// service; the desktop build has none, so `_init` stays false there and callers fall back to
// opening the store page.
class NativeRateInApp : public engine::Component {
public:
    static inline bool _init = false;
    static inline NativeRateInApp* instance = nullptr;

    // Starts the review dialog; false when it is not available.
    static bool ShowRate();
    static bool CanRateInApp() { return _init; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Review();
};
