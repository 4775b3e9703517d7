/*
 * Turns a camera's settings and its transform into view and projection matrices, and converts
 * points between world, viewport and screen space in both directions. The screen conversions go
 * through viewport space, so the camera's rect is applied in one step and the projection in
 * another. Cameras enter a shared instance list while they live, and the lookups for active
 * cameras walk that list.
 */
#include "platform/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/InstanceList.h"

namespace engine {

Camera::Camera() {
    InstanceList<Camera>::Add(this);
}
Camera::~Camera() {
    InstanceList<Camera>::Remove(this);
}

const std::vector<Camera*>& Camera::All() {
    return InstanceList<Camera>::items();
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto* c : All())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

// A tagged camera wins as soon as it is met, whatever its depth. Among the others the strict
// comparison keeps the first one found when depths are equal.
Camera* Camera::main() {
    Camera* lowest = nullptr;
    for (auto* c : All()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!lowest || c->depth() < lowest->depth()) lowest = c;
    }
    return lowest;
}

glm::vec2 Camera::screenSize() {
    const glm::vec2 s = Input::screenSize();
    // The floor of 1 keeps the divisions by screen size finite while the input reports a zero
    // size.
    return {s.x > 0 ? s.x : 1.0f, s.y > 0 ? s.y : 1.0f};
}

float Camera::pixelWidth() const {
    return screenSize().x * rect_.width;
}
float Camera::pixelHeight() const {
    return screenSize().y * rect_.height;
}
float Camera::aspect() const {
    const float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.0f;
}

// Built from position and rotation only, so the transform's scale does not alter the view. A point
// 5 units ahead has z = 5 in camera space and -5 after the flip.
glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::mat4 world = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
    return projectionMatrix(aspect());
}

glm::mat4 Camera::projectionMatrix(float a) const {
    // Keeps near above zero and far beyond it, since an empty depth range would divide by zero in
    // the projection.
    const float n = near_ > 1e-4f ? near_ : 1e-4f;
    const float f = far_ > n + 1e-3f ? far_ : n + 1e-3f;
    if (orthographic_) {
        const float h = orthographicSize_, w = orthographicSize_ * a;
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(fieldOfView_), a, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1);
    const glm::vec4 clip = projectionMatrix() * eye;
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // z is the distance along the view axis, not clip depth, so ViewportToWorldPoint can take the
    // result back. It is negative for a point behind the camera.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    const glm::vec2 s = screenSize();
    return {(rect_.x + v.x * rect_.width) * s.x, (rect_.y + v.y * rect_.height) * s.y, v.z};
}

// Undoes ViewportToScreenPoint. With a screen 800 wide and a rect of x 0.5 and width 0.5, pixel
// 600 gives (0.75 - 0.5) / 0.5 = 0.5.
glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& p) const {
    const glm::vec2 s = screenSize();
    const float w = rect_.width > 0 ? rect_.width : 1.0f, h = rect_.height > 0 ? rect_.height : 1.0f;
    return {(p.x / s.x - rect_.x) / w, (p.y / s.y - rect_.y) / h, p.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& v) const {
    const glm::vec2 ndc(v.x * 2 - 1, v.y * 2 - 1);
    glm::vec3 local;
    if (orthographic_) {
        local = {ndc.x * orthographicSize_ * aspect(), ndc.y * orthographicSize_, v.z};
    } else {
        // Half the view height at distance 1, so it grows with v.z. At 60 degrees and v.z = 10 the
        // top edge lies about 5.77 units above the axis.
        const float t = std::tan(glm::radians(fieldOfView_) * 0.5f);
        local = {ndc.x * t * aspect() * v.z, ndc.y * t * v.z, v.z};
    }
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& v) const {
    Ray r;
    r.origin = ViewportToWorldPoint({v.x, v.y, near_});
    if (orthographic_) {
        r.direction = transform().forward();
    } else {
        r.direction = glm::normalize(r.origin - transform().position());
    }
    return r;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
