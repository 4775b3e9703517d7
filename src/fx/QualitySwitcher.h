#pragma once
#include "platform/core/Component.h"

// On the first start, watches the frame rate and lowers the quality level one step when it
// keeps dropping below m_minFPS.
class QualitySwitcher : public engine::Component {
public:
    float m_delayTime = 4;
    float m_analyzeTime = 12;
    int m_minFPS = 28;
    int m_numMinimals = 10;
    int m_counterMins = 0;
    float m_startTime = 0;

    int CalcFPS() const;
    void proc();

protected:
    void Start() override;
};
