#pragma once
#include "platform/core/SceneSystem.h"

namespace engine {

// Delivers the remote-settings service's answers on the main thread at the end of every frame
// of the scene it is added to (scene.AddSystem<RemoteSettingsPump>()).
class RemoteSettingsPump final : public SceneSystem {
public:
    void EndOfFrame() override;
};

}  // namespace engine
