#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;
class Text;
class Toggle;
class Transform;
}  // namespace engine

// Small builders shared by the window layouts. Sizes and positions are canvas units of the
// 1080 x 1920 portrait reference.
namespace uikit {

inline constexpr glm::vec2 kReference{1080, 1920};

namespace colors {
inline constexpr glm::vec4 kWhite{1, 1, 1, 1};
inline constexpr glm::vec4 kInk{0.12f, 0.1f, 0.2f, 1};
inline constexpr glm::vec4 kDim{0.04f, 0.03f, 0.1f, 0.72f};
inline constexpr glm::vec4 kPill{0.05f, 0.04f, 0.14f, 0.55f};
inline constexpr glm::vec4 kPanel{0.98f, 0.97f, 1.0f, 1};
inline constexpr glm::vec4 kPanelTop{0.33f, 0.2f, 0.62f, 1};
inline constexpr glm::vec4 kGreen{0.3f, 0.82f, 0.35f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.6f, 0.16f, 1};
inline constexpr glm::vec4 kBlue{0.25f, 0.56f, 1.0f, 1};
inline constexpr glm::vec4 kPurple{0.62f, 0.38f, 0.95f, 1};
inline constexpr glm::vec4 kPink{1.0f, 0.38f, 0.62f, 1};
inline constexpr glm::vec4 kTeal{0.16f, 0.76f, 0.78f, 1};
inline constexpr glm::vec4 kRed{0.95f, 0.25f, 0.25f, 1};
inline constexpr glm::vec4 kYellow{1.0f, 0.84f, 0.2f, 1};
inline constexpr glm::vec4 kGrey{0.6f, 0.6f, 0.66f, 1};
}  // namespace colors

// A UI object under `parent`: anchored at one point of the parent (its pivot is that point), at
// `position` from it, of `size`.
engine::GameObject* Rect(engine::Scene& s, engine::Transform* parent, const std::string& name,
                         glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A UI object that fills its parent, inset by the offsets.
engine::GameObject* Fill(engine::Scene& s, engine::Transform* parent, const std::string& name,
                         glm::vec2 offsetMin = glm::vec2(0), glm::vec2 offsetMax = glm::vec2(0));

// An image of a catalogue sprite (nine-sliced when the sprite has a border); nullptr = plain
// colour.
engine::Image* AddImage(engine::GameObject& go, const char* sprite, const glm::vec4& color);
engine::Image* Icon(engine::Scene& s, engine::Transform* parent, const std::string& name, const char* sprite,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    const glm::vec4& color = colors::kWhite);

// A bold label with a dark outline, readable over the 3D world. It never catches the pointer.
engine::Text* Label(engine::Scene& s, engine::Transform* parent, const std::string& name,
                    const std::string& text, float fontSize, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size, const glm::vec4& color = colors::kWhite, bool outline = true);
// A label that fills its parent.
engine::Text* FillLabel(engine::Scene& s, engine::Transform* parent, const std::string& name,
                        const std::string& text, float fontSize, const glm::vec4& color = colors::kWhite,
                        bool outline = true);

// A pressable button on the glossy button sprite, tinted `color`, with an optional caption.
engine::Button* MakeButton(engine::Scene& s, engine::Transform* parent, const std::string& name,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                           const std::string& caption = "", float fontSize = 56,
                           std::function<void()> onClick = nullptr);
// A round icon button (sprite drawn on a coloured circle).
engine::Button* RoundButton(engine::Scene& s, engine::Transform* parent, const std::string& name,
                            glm::vec2 anchor, glm::vec2 position, float diameter, const glm::vec4& color,
                            const char* icon, std::function<void()> onClick = nullptr);
// An on/off switch with a caption on its left.
engine::Toggle* MakeToggle(engine::Scene& s, engine::Transform* parent, const std::string& name,
                           glm::vec2 position, const std::string& caption);

// A full-screen dimmer that shields the game below (catches the pointer), as a window's root.
engine::GameObject* Overlay(engine::Scene& s, engine::Transform* canvas, const std::string& name,
                            const glm::vec4& color = colors::kDim);
// The card of a dialog: a white panel with a coloured title band, centred in `parent`.
engine::GameObject* Card(engine::Scene& s, engine::Transform* parent, const std::string& title,
                         glm::vec2 size, glm::vec2 position = glm::vec2(0),
                         const glm::vec4& band = colors::kPanelTop);

// A counter pill: a dark rounded bar with an icon on the left and a number; returns the number.
engine::Text* Counter(engine::Scene& s, engine::Transform* parent, const std::string& name, const char* icon,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

// A vertical two-colour gradient sprite ("ui_gradient_<name>"), registered once.
const char* GradientSprite(const std::string& name, const glm::vec4& top, const glm::vec4& bottom);

}  // namespace uikit
