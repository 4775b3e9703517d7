#pragma once
#include "platform/core/Component.h"

// The camera rig (filled by the camera rig subsystem).
class CameraController : public engine::Component {
public:
    static inline CameraController* Instance = nullptr;

    void ResetCam();

protected:
    void Awake() override;
    void OnDestroy() override;
};
