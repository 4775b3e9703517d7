#include "content/GameContent.h"

#include "platform/core/Scene.h"

namespace liftoff::content {

void BuildGameScene(engine::Scene& scene, const GameConfig& config) {
    (void)config;
    scene.Build([](engine::Scene&) {});
}

}  // namespace liftoff::content
