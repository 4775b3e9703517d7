#pragma once
#include <span>
#include <vector>

#include "platform/core/Component.h"

// Vibration patterns: element 0 of a mask is the step length in milliseconds, every further
// element one step (0 pause, 1 light, 2 medium, 3 heavy), repeated `repeats` times or, with 0,
// until stopped.
class VibroProc : public engine::Component {
public:
    static inline VibroProc* Instance = nullptr;

    std::vector<int> m_mask;
    int m_repeat = 0;
    bool isVibrate = false;

    void StartVibro(std::span<const int> mask, int repeats, bool isNew);
    void StopVibro();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Vibrate();
    engine::RoutineId routine_ = 0;
    std::vector<int> running_;  // the running pattern's copy, storage kept between patterns
};
