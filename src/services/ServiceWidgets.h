#pragma once
#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
class Button;
}  // namespace engine

// Small builders for the services' own screens (consent dialog, video overlay, debugger),
// in canvas units of a 1080 x 1920 reference screen.
class ServiceWidgets {
public:
    // A child that fills its parent, with a plain colour (a shield against presses below).
    static engine::Image* FullScreen(engine::GameObject& parent, const std::string& name, glm::vec4 color);
    // A coloured box at an anchor point of the parent.
    static engine::Image* Box(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size, glm::vec4 color);
    static engine::Text* Label(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size, float fontSize, const std::string& text);
    // A rounded-looking button: a coloured box with a centred label child "Label".
    static engine::Button* LabelledButton(engine::GameObject& parent, const std::string& name,
                                          glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                          glm::vec4 color, const std::string& text);
};
