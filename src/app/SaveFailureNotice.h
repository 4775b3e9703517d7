#pragma once
#include <string>

#include "platform/core/Component.h"

// Tells the player once when the profile cannot be saved (a read-only file, a full disk): a
// message box over the game with the reason, a "save_error" trace line and an error in the log.
// The game plays on; the binary reports the failure again when it ends.
class SaveFailureNotice : public engine::Component {
public:
    static constexpr float kCheckInterval = 1.0f;  // unscaled seconds between two looks
    bool shown() const { return shown_; }

protected:
    void Update() override;

private:
    float untilCheck_ = 0;
    bool shown_ = false;
};
