#pragma once
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "cosmetics/BikeBones.h"
#include "cosmetics/Bones.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class Rigidbody;
class MeshRenderer;
class SkinnedMeshRenderer;
struct Template;
}  // namespace engine
class JetapackFxController;
class EffectProc;
struct HatSkin;

// Dresses the avatar: the jetpack on its back, the character and bike skins, the hat on its
// head and the levels of the three bike parts of the workshop; throws the hat off in flight.
// The avatar's template sets the references; everything worn is rebuilt from the profile
// when the avatar starts.
class SkinChange : public engine::Component {
public:
    static inline SkinChange* Instance = nullptr;

    // Skins from this number on wear no hat (they have headgear of their own).
    static constexpr int kFirstSkinWithoutHat = 15;
    // The template of hat number N thrown off ("FlyingHat2", "FlyingHat-1"): the hat with its
    // body and collider, cloned from the pool when the worn hat flies off.
    static constexpr const char* kFlyingHatPrefix = "FlyingHat";
    static constexpr float kFlyingHatRadius = 0.14f;  // m, of its sphere collider
    static constexpr float kFlyingHatMass = 10;       // kg
    static constexpr float kFlyingHatDrag = 0.15f;    // 1/s

    engine::Ref<engine::GameObject> m_flyHatRoot;      // head anchor the hat is cloned under
    engine::Ref<engine::GameObject> m_flyHat;          // the hat worn now
    engine::Ref<engine::Rigidbody> m_flyHatRigidbody;  // set once the hat has flown off
    engine::Ref<engine::MeshRenderer> m_flyHair;       // shown once the hat has flown off
    engine::Ref<engine::GameObject> m_flyJetpackRoot;  // back anchor the jetpack is cloned under
    engine::Ref<engine::GameObject> m_flyJetpack;      // the jetpack worn now
    engine::Ref<JetapackFxController> m_flyFx;         // flames of the worn jetpack
    engine::Ref<engine::SkinnedMeshRenderer> m_charMesh;
    std::vector<engine::Ref<engine::GameObject>> m_charFlySkin;  // by character skin number
    Bones m_mainFlyBones, m_visibleFlyBones;
    std::vector<engine::Ref<engine::GameObject>> m_bikeBodies;        // frame, by level
    std::vector<engine::Ref<engine::GameObject>> m_bikeRudders;       // handlebar, by level
    std::vector<engine::Ref<engine::GameObject>> m_bikeWheels;        // wheels, by level
    std::vector<engine::Ref<engine::GameObject>> m_wheelsTransforms;  // pulsed when the wheels change
    engine::Ref<engine::GameObject> m_rudderTransforms;               // pulsed when the handlebar changes
    engine::Ref<engine::GameObject> m_bodyTransform;                  // pulsed when the frame changes
    std::vector<engine::Ref<engine::GameObject>> m_bikeSkin;          // by bike skin number
    BikeBones m_mainBikeBones, m_visibleBikeBones;
    std::vector<engine::Ref<engine::GameObject>> m_bikeCollider;  // one per bike skin
    // What makes character skin, bike skin or part level `n` when it is first worn (an empty
    // entry of its list, then filled): an avatar is built for every run, and most of its looks
    // are never shown. Without a maker only the entries already made can be worn.
    using Maker = std::function<engine::GameObject*(int n)>;
    Maker m_makeCharSkin, m_makeBikeSkin;
    std::array<Maker, 3> m_makePart;  // frame, handlebar, wheels
    engine::Ref<engine::GameObject> m_bikeWheelCollider;
    int m_hatFlyLayer = 0;                          // collision layer of a flying hat
    const engine::Template* m_flyingHat = nullptr;  // the thrown form of the hat worn now

    void SetJetPack(int jetpackNum);
    void SetCharSkin(int skinNum);
    void SetCharSkinNew(int skinNum);
    void SetBikeSkin(int skinNum);
    void SetHat(const engine::Template* hat);
    // Part 0 is the frame, 1 the handlebar, any other value the wheels; a level outside the
    // part's levels shows none of them.
    void SetBikePart(int id, int level);
    // The level shown of part 0 (frame), 1 (handlebar) or 2 (wheels); -1 when none is.
    int BikePartLevel(int kind) const {
        return kind >= 0 && kind < 3 ? _look.parts[static_cast<std::size_t>(kind)] : -1;
    }
    void EnableSkinCollider(bool isEnable);
    void HatDetach(bool useRandom, float delay);
    engine::Routine StartHatDetach(bool useRandom, float delay);
    void EnableAll();
    void DisableAll();
    void MoveBones(const Bones& main, const Bones& visible);
    void MoveBikeBones(const BikeBones& main, const BikeBones& visible);

    // The hat of a hat number (regular from 0, VIP negative): a stored number that names no
    // hat logs "MISSING HAT CONFIG" and falls back to regular hat 0; nullptr without hats.
    static const HatSkin* ResolveHat(int hatNum);

    // What the avatar wears now: the numbers worn, the hat's number (none when bare-headed) and
    // the part levels (-1: none shown).
    struct Look {
        int jetpack = -1;
        int charSkin = -1;
        int bike = -1;
        std::optional<int> hat;
        std::array<int, 3> parts{-1, -1, -1};
        bool operator==(const Look&) const = default;
    };
    const Look& look() const { return _look; }
    bool hatHasFlown() const { return _hatFlown; }

    std::vector<engine::Ref<EffectProc>> _wheelsFx;
    engine::Ref<EffectProc> _rudderFx;
    engine::Ref<EffectProc> _bodyFx;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void WearHat(const engine::Template* hat);
    void TraceLook();

    Look _look;
    // Once a hat has flown this run no other does, even when the flown one is gone (its body's
    // reference then reads empty).
    bool _hatFlown = false;
    // The look last written to the trace, by any avatar: a new avatar dressed the same writes none.
    static inline std::optional<Look> s_traced;
};
