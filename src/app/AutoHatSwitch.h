#pragma once
#include <cstdint>

#include "platform/core/Random.h"

namespace engine {
class Button;
}

// The bot trying hats on: on some visits of the main menu (a seeded draw per visit) it presses
// the HATS button once or twice before it rides, so autoplay exercises the selector.
class AutoHatSwitch {
public:
    explicit AutoHatSwitch(std::uint64_t seed) : rng_(seed) {}

    float m_chancePerVisit = 0.35f;

    // The main menu has just come up.
    void NewVisit();
    // The HATS button when a press is due and the button is shown, else nullptr.
    engine::Button* Due() const;
    void Pressed() { --pressesLeft_; }

private:
    engine::Rng rng_;
    int pressesLeft_ = 0;
};
