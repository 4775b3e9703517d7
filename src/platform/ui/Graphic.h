#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiRect.h"

namespace engine {

class RectTransform;

// Something the canvas draws (Image, Text): a colour, whether it catches the pointer, and the
// triangles it makes for its rectangle (in the rectangle's own space, colours baked in).
class Graphic : public Component {
public:
    // The mesh gets room for `quads` quads when the graphic is made, with the scene, so that a
    // graphic first drawn in play (a bar filling, a label shown at the launch) does not grow it
    // then. Enough for a sliced sprite or a radial fill.
    explicit Graphic(std::size_t quads = 9) { mesh_.Reserve(quads); }
    void Awake() override;

    const glm::vec4& color() const { return color_; }
    void color(const glm::vec4& c);
    // Alpha only, keeping the colour (fades).
    void alpha(float a) { color(glm::vec4(glm::vec3(color_), a)); }
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool r) { raycastTarget_ = r; }
    // Multiplied in when drawing, on top of color(): the button and toggle tints.
    const glm::vec4& tint() const { return tint_; }
    void tint(const glm::vec4& t) { tint_ = t; }

    RectTransform* rectTransform() const;
    // The triangles for this rectangle, rebuilt when a property or the rectangle changed.
    const UiMesh& Mesh(const UiRect& rect);
    void SetDirty() { dirty_ = true; }

protected:
    virtual void Populate(UiMesh& mesh, const UiRect& rect) = 0;

private:
    glm::vec4 color_{1};
    glm::vec4 tint_{1};
    bool raycastTarget_ = true;
    UiMesh mesh_;
    UiRect meshRect_;
    bool dirty_ = true;
};

}  // namespace engine
