#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"

namespace engine {

enum class CameraClearFlags : std::int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Normalised viewport rectangle: (0, 0) is the bottom-left of the screen, (1, 1) the top-right.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

// A view of the scene. The camera looks along its transform's +z with +x to the right of the
// picture and +y up. Cameras draw in order of depth (lower first); each clears its viewport
// as its clear flags say: Skybox draws the background material (a Gradient material) when one
// is set and the background colour otherwise, SolidColor the background colour, Depth only
// the depth, Nothing nothing.
//
// Screen points are pixels with (0, 0) at the bottom-left of the screen (y up) and z the
// distance in front of the camera in world units; the screen is Input::screenSize() (the
// drivers keep it equal to the drawable size). Viewport points are 0..1 across the camera's
// own rect.
class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void fieldOfView(float deg) { fieldOfView_ = deg; }
    bool orthographic() const { return orthographic_; }
    void orthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthographicSize_; }  // half the view height, world units
    void orthographicSize(float s) { orthographicSize_ = s; }
    float nearClipPlane() const { return near_; }
    void nearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void farClipPlane(float v) { far_ = v; }
    const ViewportRect& rect() const { return rect_; }
    void rect(const ViewportRect& r) { rect_ = r; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClearFlags f) { clearFlags_ = f; }
    const glm::vec4& backgroundColor() const { return backgroundColor_; }
    void backgroundColor(const glm::vec4& c) { backgroundColor_ = c; }
    // A Gradient material ("_Color0" top, "_Color1" bottom) drawn behind everything.
    const std::shared_ptr<Material>& backgroundMaterial() const { return background_; }
    void backgroundMaterial(std::shared_ptr<Material> m) { background_ = std::move(m); }
    float depth() const { return depth_; }
    void depth(float d) { depth_ = d; }
    // Layers drawn by this camera (bit n = layer n).
    std::uint32_t cullingMask() const { return cullingMask_; }
    void cullingMask(std::uint32_t m) { cullingMask_ = m; }

    // Pixel size of the camera's rect on the current screen, and its aspect ratio.
    float pixelWidth() const;
    float pixelHeight() const;
    float aspect() const;

    // OpenGL matrices: the view flips z so that the camera's +z becomes the GL eye's -z.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // A ray from the near plane through the screen point (along the view direction when
    // orthographic).
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // The first active camera tagged "MainCamera"; without one, the active camera of lowest
    // depth; null when no camera is active.
    static Camera* main();
    // Every active and enabled camera, in creation order.
    static std::vector<Camera*> allCameras();
    static const std::vector<Camera*>& All();  // every camera alive, active or not

    // Screen size used by the conversions above.
    static glm::vec2 screenSize();

private:
    float fieldOfView_ = 60;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float near_ = 0.3f;
    float far_ = 1000;
    ViewportRect rect_;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor_{0.19f, 0.30f, 0.47f, 1};
    std::shared_ptr<Material> background_;
    float depth_ = 0;
    std::uint32_t cullingMask_ = 0xffffffffu;
};

}  // namespace engine
