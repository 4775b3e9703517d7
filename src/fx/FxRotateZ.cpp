/*
 * Turns an object about its local Z axis between two given angles.
 */
#include "fx/FxRotateZ.h"

#include "platform/core/GameObject.h"

void FxRotateZ::Update() {
    engine::GameObject* go = target.get();
    if (!go) return;
    glm::vec3 e = go->transform().localEulerAngles();  // each in 0..360
    float z;
    // A negative duration holds the start angle; once time is up, the end angle is set exactly.
    if (effectTime < 0)
        z = _from;
    else if (GetLifeTime() >= effectTime)
        z = _to;
    else
        z = _from + (_to - _from) * GetCoeff();
    e.z = z;
    go->transform().localEulerAngles(e);
}
