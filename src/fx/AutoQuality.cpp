#include "fx/AutoQuality.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/DeviceInfo.h"
#include "profile/Stats.h"
#include "ui/OutTo.h"

void AutoQuality::Awake() {
    Instance = this;
    const int stored = Stats::GetParamInt("FPS", 0);
    if (stored == 0) {
        // The test ends in the middle of the first ride: what its line names is read now, with
        // the scene, and the line has its room.
        const std::string& model = engine::DeviceInfo::deviceModel();
        const std::string& name = engine::DeviceInfo::deviceName();
        line_.reserve(64 + model.size() + name.size());
        StartCoroutine(Measure(m_testTime));
    } else {
        SetQuality(stored);
    }
}

void AutoQuality::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

engine::Routine AutoQuality::Measure(float testTime) {
    co_await engine::WaitForSeconds(4);
    int frames = 0;
    float sum = 0;
    while (sum < testTime) {
        co_await engine::NextFrame();
        sum += engine::Time::deltaTime;
        ++frames;
    }
    const int fps = testTime > 0 ? static_cast<int>(static_cast<float>(frames) / testTime) : 0;
    // Kept for the profile's next write (the run's end), not written in this ride frame.
    Stats::SetParamLater("FPS", fps);
    SetQuality(fps);
    std::string& line = line_;
    line.assign("fps ");
    line += std::to_string(fps);
    line += " / dev_model ";
    line += engine::DeviceInfo::deviceModel();
    line += " / dev_name ";
    line += engine::DeviceInfo::deviceName();
    OutTo::Out(0, line);
    engine::Log::Info(line);
}

void AutoQuality::SetQuality(int fps) {
    using engine::QualitySettings;
    const bool good = fps >= 30;
    QualitySettings::antiAliasing = 0;
    QualitySettings::anisotropicFiltering =
        good ? engine::AnisotropicFiltering::Enable : engine::AnisotropicFiltering::Disable;
    QualitySettings::shadows = good ? engine::ShadowQuality::HardOnly : engine::ShadowQuality::Disable;
    QualitySettings::shadowDistance = 0;
    QualitySettings::fog = good;
}
