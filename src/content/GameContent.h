#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace liftoff::content {

// What the app tells the scene builder about this start.
struct GameConfig {
    bool headless = false;
    bool dev = false;
    bool autoplay = false;
    int runs = 0;            // quit after this many game overs (0 = no limit)
    std::string profileDir;  // holds the profile store
    std::string configDir;   // desktop settings, remote_settings.json
    std::string stateDir;    // logs, analytics
    std::string remoteSettings;
    std::string consent;
    std::string ads;
};

// Builds the whole game scene: every template, the catalogue, the windows and the run.
void BuildGameScene(engine::Scene& scene, const GameConfig& config);

}  // namespace liftoff::content
