#pragma once
#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Light;
class RectTransform;
class Scene;
class SoundSource;
class Text;
class Toggle;
class Transform;
struct PointerEvent;
}  // namespace engine

namespace liftoff {

class DemoMotion;

// The demo's user interface over the 3D scene, one of every widget kind: a title with a
// Cyrillic line, counters with sprite icons on tinted nine-sliced panels, a horizontal and a
// radial fill that keep animating, a button that clicks, buzzes and counts, "Fog" and "Shadows"
// switches, a hint that fades in and out through a canvas group, and a scroll list of records.
// A press that no widget takes lands on the road: the rider hops and a coin pops out of the
// tap point and flies into the coin counter. An engine hum loops quietly the whole time.
class DemoUi : public engine::Component {
public:
    // Builds the canvas "DemoCanvas" with this component on it (and an event system when the
    // scene has none). `rider` hops when the road is tapped; `sun` casts the shadows the
    // "Shadows" switch turns off. Either may be null.
    static DemoUi* Build(engine::Scene& scene, DemoMotion* rider, engine::Light* sun);

    int clicks() const { return clicks_; }
    int coins() const { return coins_; }
    int gems() const { return gems_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Switch {
        engine::Ref<engine::Toggle> toggle;
        engine::Ref<engine::RectTransform> knob;
        float travel = 0;  // knob offset from the track's centre when on
    };
    struct Pop {
        engine::Ref<engine::GameObject> coin;
        glm::vec2 from{0};  // UI world
        float age = 0;
    };

    // The parts of Build, each on the canvas `c`.
    void BuildSounds(engine::Scene& s);
    void BuildCounters(engine::Scene& s, engine::Transform* c);
    void BuildBoost(engine::Scene& s, engine::Transform* c);
    void BuildSwitches(engine::Scene& s, engine::Transform* c, engine::Light* sun);
    void BuildRecords(engine::Scene& s, engine::Transform* c);
    void BuildHint(engine::Scene& s, engine::Transform* c);
    void BuildEnergy(engine::Scene& s, engine::Transform* c);
    void BuildTapButton(engine::Scene& s, engine::Transform* c);

    void OnButton();
    void OnPointer(const engine::PointerEvent& e);
    void OnFog(bool on);
    void OnShadows(bool on);
    void Play(std::string_view sound);
    void Land(Pop& pop);
    void Fit();

    engine::Ref<DemoMotion> rider_;
    engine::Ref<engine::Light> sun_;
    engine::Ref<engine::Image> fuel_, boost_, boostIcon_;
    engine::Ref<engine::CanvasGroup> hint_;
    engine::Ref<engine::Text> clickCount_, coinCount_, gemCount_;
    engine::Ref<engine::RectTransform> badge_, coinIcon_, coinPill_, gemPill_, records_, hintRect_, energy_,
        button_;
    glm::vec2 fittedTo_{0};  // canvas size the layout was last fitted to
    engine::Ref<engine::GameObject> popLayer_;
    std::vector<Switch> switches_;
    std::vector<Pop> pops_;
    std::vector<std::pair<std::string_view, engine::Ref<engine::SoundSource>>> sounds_;
    engine::Event<const engine::PointerEvent&>::Id listener_ = 0;
    int clicks_ = 0, coins_ = 0, gems_ = 0;
    float badgeKick_ = 0, coinKick_ = 0, gemKick_ = 0;
};

}  // namespace liftoff
