#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {

class Camera;

enum class RenderMode : std::int32_t {
    ScreenSpaceOverlay = 0,  // drawn over everything
    ScreenSpaceCamera = 1,   // drawn on a plane in front of the camera, under the overlay canvases
};

// A canvas in camera mode is drawn at its plane distance in front of its camera (worldCamera,
// or the main camera when none is set), with the depth test on: 3D objects nearer the camera
// than the plane draw over it, everything farther is covered by it. A small plane distance
// keeps the whole UI in front of the scene while a model held close to the camera (a board, a
// preview, see UiModelAnchor) shows in front of the panel behind it.

// The root of a UI tree. Its rectangle covers the screen in canvas units: the screen is scaled so
// that the reference resolution fits, matching the width (0), the height (1) or a blend of the
// two in log space (0.5). A canvas under another canvas draws with its parent unless
// overrideSorting is set; then it draws as a batch of its own at its sortingOrder.
//
// UI world space is screen pixels with the origin at the lower-left corner and y up; the root
// canvas's Transform is kept at the screen centre with the scale factor as its scale, so
// Transform::position() of any UI object reads in screen pixels.
class Canvas : public Component {
public:
    void Awake() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void renderMode(RenderMode m) { renderMode_ = m; }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int o) { sortingOrder_ = o; }
    bool overrideSorting() const { return overrideSorting_; }
    void overrideSorting(bool o) { overrideSorting_ = o; }
    // Distance of the canvas plane from the camera in camera mode.
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float d) { planeDistance_ = d; }
    // The camera a camera-mode canvas stands in front of (null: the main camera).
    Camera* worldCamera() const;
    void worldCamera(Camera* c);
    // The window-space depth (0..1) of the plane in camera mode, the plane distance clamped
    // between the camera's clip planes; false without a camera.
    bool PlaneDepth(float& depth) const;

    glm::vec2 referenceResolution() const { return referenceResolution_; }
    void referenceResolution(glm::vec2 r) { referenceResolution_ = r; }
    float matchWidthOrHeight() const { return match_; }
    void matchWidthOrHeight(float m);

    // Screen pixels per canvas unit for a screen of that size (the current screen by default).
    float ScaleFactor(glm::vec2 screen) const;
    float scaleFactor() const { return ScaleFactor(ScreenSize()); }
    // Canvas size in canvas units.
    glm::vec2 Size(glm::vec2 screen) const { return screen / ScaleFactor(screen); }
    glm::vec2 size() const { return Size(ScreenSize()); }

    // Puts a root canvas's Transform at the centre of a screen of that size, scaled by the
    // scale factor (done on creation, every frame and at every layout pass).
    void ApplyScreen(glm::vec2 screen);

    // A canvas with no enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // The screen the UI lays out for: the input's screen size in window pixels.
    static glm::vec2 ScreenSize();
    // Window pixels (origin top-left) <-> UI world (origin bottom-left, y up).
    static glm::vec2 ScreenToWorld(glm::vec2 screen);
    static glm::vec2 WorldToScreen(glm::vec2 world);

    // Every enabled canvas of every scene, in the order they were enabled.
    static const std::vector<Canvas*>& All() { return all_; }

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float planeDistance_ = 100;
    Ref<Camera> worldCamera_;
    glm::vec2 referenceResolution_{1080, 1920};
    float match_ = 0.5f;
    static inline std::vector<Canvas*> all_;
};

}  // namespace engine
