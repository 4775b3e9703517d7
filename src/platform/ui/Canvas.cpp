/*
 * Keeps a root canvas's Transform centred on the screen and scaled to fit it, and maintains the
 * static list of enabled canvases that CanvasTree lays out. ScaleFactor serves both ApplyScreen
 * and the layout, so the Transform and the drawn UI agree on the scale.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    if (isRootCanvas()) ApplyScreen(ScreenSize());
}

void Canvas::LateUpdate() {
    if (isRootCanvas()) ApplyScreen(ScreenSize());
}

void Canvas::ApplyScreen(glm::vec2 screen) {
    const float s = ScaleFactor(screen);
    Transform& t = transform();
    // Only x and y follow the screen; z keeps its value. The comparisons below skip the write when
    // nothing has changed.
    const glm::vec3 pos(screen * 0.5f, t.localPosition().z);
    if (t.localPosition() != pos) t.localPosition(pos);
    if (t.localScale() != glm::vec3(s, s, 1)) t.localScale(glm::vec3(s, s, 1));
}

void Canvas::OnEnable() {
    // The search keeps a canvas from being listed, and so drawn, twice.
    if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(all_, this);
}

Camera* Canvas::worldCamera() const {
    return worldCamera_.get();
}

void Canvas::worldCamera(Camera* c) {
    worldCamera_ = c;
}

bool Canvas::PlaneDepth(float& depth) const {
    const Camera* cam = worldCamera_ ? worldCamera_.get() : Camera::main();
    if (!cam) return false;
    const float d = std::clamp(planeDistance_, cam->nearClipPlane(), cam->farClipPlane());
    // The camera looks along -z, so the plane's centre is (0, 0, -d). After the divide by w, z
    // runs from -1 to 1 and is mapped to 0..1: 0.5 becomes 0.75.
    const glm::vec4 clip = cam->projectionMatrix() * glm::vec4(0, 0, -d, 1);
    if (clip.w <= 0) return false;
    depth = std::clamp(clip.z / clip.w * 0.5f + 0.5f, 0.0f, 1.0f);
    return true;
}

Canvas::~Canvas() {
    std::erase(all_, this);
}

void Canvas::matchWidthOrHeight(float m) {
    match_ = std::clamp(m, 0.0f, 1.0f);
}

float Canvas::ScaleFactor(glm::vec2 screen) const {
    // A zero or negative size has no usable logarithm; 1 also keeps the division in Size() valid.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0)
        return 1.0f;
    // For a 540 x 1920 screen and a 1080 x 1920 reference the logs are -1 and 0, so a match of 0.5
    // gives 2^-0.5, about 0.71.
    const float logW = std::log2(screen.x / referenceResolution_.x);
    const float logH = std::log2(screen.y / referenceResolution_.y);
    return std::exp2(logW + (logH - logW) * match_);
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = gameObject().transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Goes all the way up instead of stopping at the first canvas, so the outermost enabled one
    // wins.
    for (Transform* t = gameObject().transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return root;
}

glm::vec2 Canvas::ScreenSize() {
    const glm::vec2 s = Input::screenSize();
    return (s.x > 0 && s.y > 0) ? s : glm::vec2(540, 960);
}

glm::vec2 Canvas::ScreenToWorld(glm::vec2 screen) {
    return {screen.x, ScreenSize().y - screen.y};
}
glm::vec2 Canvas::WorldToScreen(glm::vec2 world) {
    return {world.x, ScreenSize().y - world.y};
}

}  // namespace engine
