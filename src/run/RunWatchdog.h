#pragma once
#include <glm/glm.hpp>

// Ends a run that would not end on its own. Physics can break down (a tuning value that makes
// the avatar's state NaN or infinite), and a ragdoll can come to rest, or keep moving, without
// ever meeting the landing condition. The watchdog sees the avatar once per physics step and
// says when to stop: at once when its state is no longer finite (a crash), and after
// kStallSeconds of game time without kProgressMetres of forward progress (a landing at the
// distance reached). A long flight moves forward all the time, so it is never cut.
class RunWatchdog {
public:
    static constexpr float kStallSeconds = 30.0f;
    static constexpr float kProgressMetres = 0.5f;

    enum class Verdict { Fine, NotFinite, Stalled };

    // A new run: nothing seen yet.
    void Reset();
    // One physics step of a run in progress, `dt` seconds of game time.
    Verdict Step(const glm::vec3& position, const glm::vec3& velocity, float dt);
    // The last finite forward position seen (0 before any).
    float lastFiniteZ() const { return lastFiniteZ_; }

private:
    bool seen_ = false;
    float bestZ_ = 0;
    float lastFiniteZ_ = 0;
    float sinceProgress_ = 0;
};
