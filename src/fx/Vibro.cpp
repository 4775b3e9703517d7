/*
 * Sends haptic impulses through a rate limit with a separate time slot per strength, so a light
 * one does not hold back a heavy one.
 */
#include "fx/Vibro.h"

#include "platform/core/Time.h"
#include "platform/services/Haptics.h"

bool Vibro::IntCalc(int i) {
    const float now = engine::Time::time;
    // A refused call leaves the stored time alone, so rapid calls cannot postpone the next
    // impulse.
    if (now - _time[static_cast<std::size_t>(i)] >= _interval) {
        _time[static_cast<std::size_t>(i)] = now;
        return true;
    }
    return false;
}

void Vibro::Light() {
    if (IntCalc(0)) engine::Haptics::Light();
}

void Vibro::Medium() {
    if (IntCalc(1)) engine::Haptics::Medium();
}

void Vibro::Heavy() {
    if (IntCalc(2)) engine::Haptics::Heavy();
}

void Vibro::Mute(bool mute) {
    engine::Haptics::enabled(!mute);
}
