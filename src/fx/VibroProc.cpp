/*
 * Plays vibration patterns as a routine that advances at most one step per frame. A request stores
 * the pattern and repeat count, and the routine copies both when it begins. isVibrate and the
 * routine handle are kept in step, so that one pattern runs at a time.
 */
#include "fx/VibroProc.h"

#include "fx/Vibro.h"
#include "platform/core/Time.h"

void VibroProc::Awake() {
    Instance = this;
    // Room for the longest pattern, so the first vibration in play allocates nothing.
    m_mask.reserve(64);
    running_.reserve(64);
}

void VibroProc::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VibroProc::StartVibro(std::span<const int> mask, int repeats, bool isNew) {
    m_mask.assign(mask.begin(), mask.end());
    m_repeat = repeats;
    // Without isNew, a pattern already running plays on; otherwise it is stopped first so that two
    // never overlap.
    if (isNew || !isVibrate) {
        StopVibro();
        isVibrate = true;
        routine_ = StartCoroutine(Vibrate());
    }
}

void VibroProc::StopVibro() {
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
    isVibrate = false;
}

engine::Routine VibroProc::Vibrate() {
    isVibrate = true;
    // The running pattern keeps its own copy; a later request without restart does not touch it.
    running_.assign(m_mask.begin(), m_mask.end());
    const std::vector<int>& mask = running_;
    const int repeats = m_repeat;
    int repeatCounter = 0;
    std::size_t index = 1;
    // Element 0 is the step length in milliseconds and the rest are strengths: {100, 1, 0, 3} is
    // light, a silent step, then heavy, with 0.1 s steps.
    const float stepLength = mask.empty() ? 0.0f : static_cast<float>(mask[0]) / 1000.0f;
    // Starting at a full step lets the first impulse fire as soon as any time is added, not one
    // step later.
    float timer = stepLength;
    while (true) {
        // Ends the routine after the last repeat, and at once for a mask that is empty or holds
        // only the step length.
        if (index >= mask.size()) {
            isVibrate = false;
            routine_ = 0;
            co_return;
        }
        timer += engine::Time::deltaTime;
        if (timer > stepLength) {
            timer = 0;
            // Vibro's own limit still applies, so equal strengths less than 0.05 s apart are
            // dropped.
            switch (mask[index]) {
                case 1:
                    Vibro::Light();
                    break;
                case 2:
                    Vibro::Medium();
                    break;
                case 3:
                    Vibro::Heavy();
                    break;
                default:
                    break;
            }
            ++index;
            if (index == mask.size()) {
                // 0 repeats until stopped; 2 plays the pattern twice. Rewinding goes to index 1 to
                // skip the step length.
                if (repeats == 0) {
                    index = 1;
                } else if (++repeatCounter >= repeats) {
                    index = mask.size();
                } else {
                    index = 1;
                }
            }
        }
        co_await engine::NextFrame();
    }
}
