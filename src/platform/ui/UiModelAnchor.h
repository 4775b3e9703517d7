#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class Camera;
class RectTransform;

// Shows a 3D model inside a UI rectangle: after every frame's updates the object it sits on
// is placed on the camera's ray through the rectangle's centre, `distance` in front of the
// camera, and scaled so that `size` of its own units span the rectangle's height on screen.
// Its rotation is left to its owner (a preview may turn).
//
// The model is drawn by the 3D pass like any other object. Under a canvas in camera mode
// (drawn with depth at its plane distance) a model nearer than the plane shows in front of
// the panel that holds the rectangle and behind every overlay canvas; keep `distance` below
// the canvas's plane distance. The camera is `camera`, else the canvas's world camera, else
// the main camera.
class UiModelAnchor : public Component {
public:
    Ref<RectTransform> rect;
    Ref<Camera> camera;
    float distance = 0.8f;  // world units in front of the camera
    float size = 1;         // model units that fill the rectangle's height
    // Turned as the camera is, so the model's own axes are the screen's (x right, y up, z into
    // the screen) and a turn of a child about y reads as a turn on screen.
    bool faceCamera = false;
    // With faceCamera: the model's depth along the view is scaled by this, so a large model
    // fits between the camera's near plane and a camera-mode canvas. Under an orthographic
    // camera the picture does not change; under a perspective one it flattens a little.
    float depthScale = 1;

    // Places the model now; false (and nothing moves) without a rectangle or a camera.
    bool Place();

protected:
    void LateUpdate() override { Place(); }
};

}  // namespace engine
