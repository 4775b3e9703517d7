#pragma once
#include "services/ServicesConfig.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// Puts the outside services into a scene: the object "Services" with the local services
// (ServicesHost), the consent manager, the attribution starter (Analytics), a real-time timer
// when the scene has none yet, and the canvas "Services/UI" with the consent dialog, the video
// overlay and the network's debugger. The services' static state starts afresh, as in a new
// process, and CoreConfig is read from config.configDir. Returns the "Services" object.
engine::GameObject* InstallServices(engine::Scene& scene, const ServicesConfig& config);
