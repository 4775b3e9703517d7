#pragma once
#include <string>

#include "platform/core/Component.h"

// On the first start, measures the frame rate for a while and fits anti-aliasing, texture
// filtering, shadows and fog to it; later starts apply the stored result ("FPS").
class AutoQuality : public engine::Component {
public:
    static inline AutoQuality* Instance = nullptr;
    float m_testTime = 12;

    void SetQuality(int fps);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Measure(float testTime);
    std::string line_;  // the result's line, room made before the test
};
