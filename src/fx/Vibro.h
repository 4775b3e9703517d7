#pragma once
#include <array>

// Single haptic impulses in three strengths, each limited to one per 0.05 s of game time.
class Vibro {
public:
    static inline float _interval = 0.05f;
    static inline std::array<float, 3> _time{0, 0, 0};

    static void Light();
    static void Medium();
    static void Heavy();
    static bool IntCalc(int i);
    static void Mute(bool mute);
};
