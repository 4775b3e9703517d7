/*
 * Fits an object to a UI rectangle once per call: it picks a camera, projects the rectangle's
 * centre, top and bottom into the world at one distance, and derives position and scale from those
 * points. The camera and the rectangle are read afresh each time, so moves of either are followed.
 */
#include "platform/ui/UiModelAnchor.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

bool UiModelAnchor::Place() {
    RectTransform* r = rect.get();
    if (!r || size <= 0) return false;
    Camera* cam = camera.get();
    if (!cam)
        if (Canvas* c = r->canvas()) cam = c->worldCamera();
    if (!cam) cam = Camera::main();
    if (!cam) return false;
    // UI world is screen pixels from the lower-left corner, as the camera's screen points are.
    const UiRect w = r->worldRect();
    const glm::vec2 centre(w.x + w.width * 0.5f, w.y + w.height * 0.5f);
    const glm::vec3 at = cam->ScreenToWorldPoint(glm::vec3(centre, distance));
    const glm::vec3 top = cam->ScreenToWorldPoint(glm::vec3(centre.x, w.y + w.height, distance));
    const glm::vec3 bottom = cam->ScreenToWorldPoint(glm::vec3(centre.x, w.y, distance));
    const float worldHeight = glm::distance(top, bottom);
    Transform& t = transform();
    t.position(at);
    const Transform* parent = t.parent();
    const float parentScale = parent ? parent->lossyScale().x : 1.0f;
    if (faceCamera) t.rotation(cam->transform().rotation());
    // The parent's scale is divided out because localScale is multiplied by it: a world height of
    // 0.6, a size of 2 and a parent scale of 3 give 0.1. Only the parent's x scale is read, so a
    // uniform parent is assumed. A result of 0 leaves the old scale in place.
    const float scale = parentScale > 0 ? worldHeight / size / parentScale : 0;
    if (scale > 0) t.localScale(faceCamera ? glm::vec3(scale, scale, scale * depthScale) : glm::vec3(scale));
    return true;
}

}  // namespace engine
