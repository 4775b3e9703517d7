/*
 * Samples the frame rate at a fixed interval after a start delay and lowers the quality level once
 * enough samples were too slow. Sampling ends at that point or when the analysis time is over,
 * whichever comes first.
 */
#include "fx/QualitySwitcher.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/DeviceInfo.h"
#include "profile/Stats.h"
#include "ui/OutTo.h"

int QualitySwitcher::CalcFPS() const {
    const float dt = engine::Time::deltaTime;
    // The fraction is dropped: a 0.036 s frame gives 27.8, so 27, which is under the default limit
    // of 28.
    return dt > 0 ? static_cast<int>(1.0f / dt) : 0;
}

void QualitySwitcher::Start() {
    if (Stats::GetParamInt("quality_test", 0) == 0) {
        OutTo::Out(0, "quality_test // START");
        InvokeRepeating(&QualitySwitcher::proc, m_delayTime, 0.3f);
        m_startTime = engine::Time::time + m_delayTime;
    }
    // Set even before sampling has finished, so a later start that finds the value skips the test.
    Stats::SetParam("quality_test", 1);
}

void QualitySwitcher::proc() {
    const int fps = CalcFPS();
    if (fps < m_minFPS) {
        // Slow samples add up over the whole analysis; a fast one in between does not reset the
        // count.
        ++m_counterMins;
        OutTo::Out(0, "min FPS " + std::to_string(fps));
        if (m_counterMins == m_numMinimals) {
            engine::QualitySettings::DecreaseLevel();
            CancelInvoke(&QualitySwitcher::proc);
            OutTo::Out(0, "change Quality Level");
            OutTo::Out(0, "dev_model " + engine::DeviceInfo::deviceModel() + " / dev_name " +
                              engine::DeviceInfo::deviceName());
        }
    }
    if (engine::Time::time - m_startTime > m_analyzeTime) CancelInvoke(&QualitySwitcher::proc);
}
