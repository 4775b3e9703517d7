/*
 * Keeps a graphic's triangles between draws and has Populate rebuild them only when the graphic is
 * dirty or its rectangle differs.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    RectTransform::Of(gameObject());
}

void Graphic::color(const glm::vec4& c) {
    if (c == color_) return;
    color_ = c;
    dirty_ = true;
}

RectTransform* Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

const UiMesh& Graphic::Mesh(const UiRect& rect) {
    if (dirty_ || !(rect == meshRect_)) {
        // Populate may append, as Image's does, so old triangles must go first.
        mesh_.Clear();
        Populate(mesh_, rect);
        meshRect_ = rect;
        dirty_ = false;
    }
    return mesh_;
}

}  // namespace engine
