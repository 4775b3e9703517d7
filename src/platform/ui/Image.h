#pragma once
#include <cstdint>

#include "platform/ui/Graphic.h"

namespace engine {

class Sprite;

// A sprite (or a plain rectangle of colour when it has none), tinted by color().
//   Simple: the sprite stretched over the rectangle (preserveAspect fits it instead).
//   Sliced: nine slices; the sprite's border keeps its size (divided by pixelsPerUnitMultiplier).
//   Filled: only the part given by fillAmount, cut horizontally, vertically or as a clock hand
//           (a sliced sprite keeps its slices and is cut the same way).
class Image : public Graphic {
public:
    enum class Type : std::int32_t { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod : std::int32_t { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    // Where the filled part starts, by fill method.
    enum class OriginHorizontal : std::int32_t { Left = 0, Right = 1 };
    enum class OriginVertical : std::int32_t { Bottom = 0, Top = 1 };
    enum class Origin360 : std::int32_t { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const Sprite* sprite() const { return sprite_; }
    void sprite(const Sprite* s);
    // The sprite of that name from the catalogue.
    void sprite(const char* name);
    Type type() const { return type_; }
    void type(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void preserveAspect(bool p);
    FillMethod fillMethod() const { return fillMethod_; }
    void fillMethod(FillMethod m);
    int fillOrigin() const { return fillOrigin_; }
    void fillOrigin(int o);
    void fillOrigin(OriginHorizontal o) { fillOrigin(static_cast<int>(o)); }
    void fillOrigin(OriginVertical o) { fillOrigin(static_cast<int>(o)); }
    void fillOrigin(Origin360 o) { fillOrigin(static_cast<int>(o)); }
    // Clamped to 0 .. 1.
    float fillAmount() const { return fillAmount_; }
    void fillAmount(float f);
    bool fillClockwise() const { return fillClockwise_; }
    void fillClockwise(bool c);
    bool fillCenter() const { return fillCenter_; }
    void fillCenter(bool c);
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void pixelsPerUnitMultiplier(float m);

    // Size the image would like: the sprite's size (100 x 100 without one).
    glm::vec2 nativeSize() const;
    void SetNativeSize();

protected:
    void Populate(UiMesh& mesh, const UiRect& rect) override;

private:
    UiRect DrawRect(const UiRect& rect) const;

    const Sprite* sprite_ = nullptr;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool fillCenter_ = true;
    float ppuMultiplier_ = 1;
};

}  // namespace engine
