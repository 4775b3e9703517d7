#pragma once
#include <cstdint>

namespace engine {

// The engine's clocks, written only by Scene::Frame. docs/ARCHITECTURE.md gives the rules.
class Time {
public:
    static inline float time = 0;       // game time (scaled)
    static inline float deltaTime = 0;  // frame delta (scaled); the fixed step inside FixedUpdate
    static inline float unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float realtimeSinceStartup = 0;
    static inline float timeScale = 1;
    static inline float fixedDeltaTime = 0.02f;
    static inline float fixedTime = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;
    static inline std::int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;
    static inline int targetFrameRate = -1;
    // Double-precision copies of time and unscaledTime that schedulers compare against.
    static inline double timeAsDouble = 0;
    static inline double unscaledTimeAsDouble = 0;

    static void Reset();
};

}  // namespace engine
