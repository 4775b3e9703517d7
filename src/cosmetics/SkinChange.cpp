/*
 * Swaps the visible pieces of the avatar and records the result in _look. Awake publishes the
 * instance and gathers the pulse effects, then Start wears what the profile holds. Jetpacks and
 * hats are cloned under an anchor and destroyed when replaced, while character skins, bike skins
 * and part levels stay in lists where ShowOnly makes the wanted entry if needed and hides the
 * others. The character skin decides whether a hat may be worn, so SetCharSkin also settles the
 * hat. StartHatDetach throws the worn hat once per avatar, and LateUpdate traces changes of the
 * look.
 */
#include "cosmetics/SkinChange.h"

#include <string>

#include "cosmetics/HatMenu.h"
#include "fx/EffectProc.h"
#include "fx/EffectProcExtension.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/JetapackFxController.h"
#include "run/PlayerController.h"
#include "world/AssetsContainer.h"
#include "world/LevelController.h"

namespace {
constexpr const char* kMissingJetpack = "MISSING JETPACK SKIN CONFIG";
constexpr const char* kMissingBike = "MISSING BIKE SKIN CONFIG";
constexpr const char* kMissingHat = "MISSING HAT CONFIG";
// Character skins have no fixed text of their own; a stored number beyond them is logged so.
constexpr const char* kMissingCharacter = "MISSING CHARACTER SKIN CONFIG";

// An empty reference counts as missing, so an entry still waiting for its maker fails this test
// and needs the overload below.
bool Has(const std::vector<engine::Ref<engine::GameObject>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)];
}
// Made already, or to be made by `make` when worn.
bool Has(const std::vector<engine::Ref<engine::GameObject>>& list, const SkinChange::Maker& make, int i) {
    return Has(list, i) || (make && i >= 0 && i < static_cast<int>(list.size()));
}

bool JetpackExists(int n) {
    const AssetsContainer* a = AssetsContainer::Instance;
    // The shop's meshes and the templates are two lists; an entry must be in both.
    return a && n >= 0 && n < static_cast<int>(a->m_jetpackSkins.size()) &&
           n < static_cast<int>(a->m_jetpackPrefabs.size()) &&
           a->m_jetpackSkins[static_cast<std::size_t>(n)] && a->m_jetpackPrefabs[static_cast<std::size_t>(n)];
}

void Reparent(const engine::Ref<engine::GameObject>& child, const engine::Ref<engine::GameObject>& parent) {
    if (!child || !parent) return;
    engine::Transform& t = child->transform();
    // SetParent with true keeps the world placement, so rotation and position must be reset after
    // it, not before. The child then sits exactly on its new parent.
    t.SetParent(&parent->transform(), true);
    t.localRotation(glm::quat(1, 0, 0, 0));
    t.localPosition(glm::vec3(0));
}

// An index outside the list makes nothing and hides every entry, which is how an invalid part
// level ends up showing none. Entries already in the right state are left alone.
void ShowOnly(std::vector<engine::Ref<engine::GameObject>>& list, const SkinChange::Maker& make, int index) {
    if (make && index >= 0 && index < static_cast<int>(list.size()) && !list[static_cast<std::size_t>(index)])
        list[static_cast<std::size_t>(index)] = make(index);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->activeSelf() != (static_cast<int>(i) == index))
            list[i]->SetActive(static_cast<int>(i) == index);
}

// Clones take the layer of the anchor they are worn on.
void SetLayer(engine::GameObject& go, int layer) {
    go.layer(layer);
    for (int i = 0; i < go.transform().childCount(); ++i)
        SetLayer(go.transform().GetChild(i)->gameObject(), layer);
}

// The hat number of a template of the catalogue; none for a template it does not list.
std::optional<int> HatNumberOf(const engine::Template* hat) {
    const AssetsContainer* a = AssetsContainer::Instance;
    if (!a || !hat) return std::nullopt;
    for (std::size_t i = 0; i < a->m_hatSkins.size(); ++i)
        if (a->m_hatSkins[i].hatPrefab == hat) return static_cast<int>(i);
    // VIP entry i has the number -i - 1, so the first is -1 and the third is -3, and 0 stays free
    // for the first regular hat. ResolveHat does the reverse.
    for (std::size_t i = 0; i < a->m_hatSkinsVip.size(); ++i)
        if (a->m_hatSkinsVip[i].hatPrefab == hat) return -static_cast<int>(i) - 1;
    return std::nullopt;
}
}  // namespace

void SkinChange::Awake() {
    Instance = this;
    _wheelsFx.clear();
    for (auto& w : m_wheelsTransforms)
        if (w) _wheelsFx.emplace_back(EffectProc::GetProc(w.get()));
    if (m_bodyTransform) _bodyFx = EffectProc::GetProc(m_bodyTransform.get());
    if (m_rudderTransforms) _rudderFx = EffectProc::GetProc(m_rudderTransforms.get());
}

void SkinChange::Start() {
    if (HatMenu::Instance) HatMenu::Instance->SetHat(Stats::HatSkin());
    SetJetPack(Stats::JetpackSkin());
    // This call records the character skin and then wears or removes the stored hat to suit it, so
    // the hat set at the top of Start is not the final word.
    SetCharSkin(Stats::CharSkin());
    SetBikeSkin(Stats::BikeSkin());
    MoveBones(m_mainFlyBones, m_visibleFlyBones);
    MoveBikeBones(m_mainBikeBones, m_visibleBikeBones);
    // The part levels shown until the workshop fits the owned ones: the first of each, unless
    // one is shown already.
    std::vector<engine::Ref<engine::GameObject>>* parts[] = {&m_bikeBodies, &m_bikeRudders, &m_bikeWheels};
    for (std::size_t p = 0; p < 3; ++p) {
        bool shown = false;
        for (const auto& level : *parts[p]) shown = shown || (level && level->activeSelf());
        if (!shown && m_makePart[p]) ShowOnly(*parts[p], m_makePart[p], 0);
        // Recorded from what is active, not from what was asked for: without a maker and with no
        // level active, the part stays at -1.
        _look.parts[p] = -1;
        for (std::size_t i = 0; i < parts[p]->size(); ++i)
            if ((*parts[p])[i] && (*parts[p])[i]->activeSelf()) _look.parts[p] = static_cast<int>(i);
    }
}

void SkinChange::OnDestroy() {
    // A newer avatar may have taken Instance in its Awake before this one is destroyed, and
    // clearing it then would hide the living one.
    if (Instance == this) Instance = nullptr;
}

// Several changes between two calls give one trace line with the final look. An empty s_traced
// differs from every look, so the first one is written.
void SkinChange::LateUpdate() {
    // Only the newest avatar speaks: the one of the last run may live to the end of this frame.
    if (Instance == this && engine::Trace::enabled() && s_traced != _look) TraceLook();
}

void SkinChange::TraceLook() {
    auto part = [this](int i) {
        const int level = _look.parts[static_cast<std::size_t>(i)];
        return level >= 0 ? std::optional<int>(level) : std::nullopt;
    };
    engine::TraceLine line("look");
    line.Field("jetpack", _look.jetpack).Field("char", _look.charSkin).Field("bike", _look.bike);
    if (_look.hat)
        line.Field("hat", *_look.hat);
    else
        line.Field("hat", nullptr);
    line.Field("parts", {part(0), part(1), part(2)});
    line.Write();
    s_traced = _look;
}

void SkinChange::SetJetPack(int jetpackNum) {
    if (!JetpackExists(jetpackNum)) {
        engine::Log::Error(kMissingJetpack);
        // When 0 is itself the missing number, or is missing too, the jetpack worn now stays on
        // and _look is unchanged.
        if (jetpackNum == 0 || !JetpackExists(0)) return;
        jetpackNum = 0;
    }
    if (!m_flyJetpackRoot) return;
    if (m_flyJetpack) scene().Destroy(m_flyJetpack.get());
    // JetpackExists has passed for this number, which proves that Instance is set and the index is
    // in range.
    const engine::Template* prefab =
        AssetsContainer::Instance->m_jetpackPrefabs[static_cast<std::size_t>(jetpackNum)];
    engine::GameObject* clone = scene().Instantiate(*prefab, &m_flyJetpackRoot->transform());
    m_flyJetpack = clone;
    // The flames belong to the clone, so the reference has to be taken anew with each jetpack;
    // EnableAll and DisableAll act through it.
    m_flyFx = clone->GetComponent<JetapackFxController>();
    clone->transform().localRotation(engine::Transform::Euler(glm::vec3(-7, 0, 0)));
    clone->transform().localPosition(glm::vec3(0));
    SetLayer(*clone, m_flyJetpackRoot->layer());
    _look.jetpack = jetpackNum;
}

void SkinChange::SetCharSkin(int skinNum) {
    if (!Has(m_charFlySkin, m_makeCharSkin, skinNum)) {
        engine::Log::Error(kMissingCharacter);
        // This also covers a failing skin 0, since the same test fails again and the avatar keeps
        // its current skin.
        if (!Has(m_charFlySkin, m_makeCharSkin, 0)) return;
        skinNum = 0;
    }
    ShowOnly(m_charFlySkin, m_makeCharSkin, skinNum);
    // The entry stays empty if the maker returned null, and m_charMesh then keeps its former
    // value.
    if (engine::GameObject* worn = m_charFlySkin[static_cast<std::size_t>(skinNum)].get())
        m_charMesh = worn->GetComponent<engine::SkinnedMeshRenderer>();
    // Must be set before the hat is handled, because SetHat reads it to decide whether the skin
    // may wear one.
    _look.charSkin = skinNum;
    if (skinNum >= kFirstSkinWithoutHat) {
        WearHat(nullptr);
    } else if (const HatSkin* hat = ResolveHat(Stats::HatSkin())) {
        SetHat(hat->hatPrefab);
    }
    PlayerController* player = GetComponent<PlayerController>();
    if (!player) player = PlayerController::Instance;
    if (player) player->ResetAnimator();
}

// Numbers here count from 13: 0 means skin 13, and 2 means skin 15, the first that wears no hat.
// The sum, not the argument, goes into the profile.
void SkinChange::SetCharSkinNew(int skinNum) {
    SetCharSkin(skinNum + 13);
    Stats::CharSkin(skinNum + 13);
}

void SkinChange::SetBikeSkin(int skinNum) {
    const AssetsContainer* a = AssetsContainer::Instance;
    auto inCatalogue = [a](int n) {
        return a && n >= 0 && n < static_cast<int>(a->m_bikeSkins.size()) &&
               a->m_bikeSkins[static_cast<std::size_t>(n)];
    };
    // A bike must be in the avatar's list and in the AssetsContainer list. The fallback to bike 0
    // looks at the avatar's list alone, and a failing 0 returns with the present bike unchanged.
    if (!Has(m_bikeSkin, m_makeBikeSkin, skinNum) || !inCatalogue(skinNum)) {
        engine::Log::Error(kMissingBike);
        if (skinNum == 0 || !Has(m_bikeSkin, m_makeBikeSkin, 0)) return;
        skinNum = 0;
    }
    ShowOnly(m_bikeSkin, m_makeBikeSkin, skinNum);
    _look.bike = skinNum;
}

// Null is treated as a missing hat and leaves the worn one in place; taking a hat off goes through
// WearHat(nullptr).
void SkinChange::SetHat(const engine::Template* hat) {
    if (!hat) {
        engine::Log::Error(kMissingHat);
        return;
    }
    // A skin with headgear of its own refuses the hat; the stored choice stays for the next
    // skin that can wear one.
    if (_look.charSkin >= kFirstSkinWithoutHat) {
        WearHat(nullptr);
        return;
    }
    WearHat(hat);
}

// The old hat, its number and its thrown form are cleared before the early return, so a null hat
// or a missing anchor leaves a consistent bare-headed state.
void SkinChange::WearHat(const engine::Template* hat) {
    if (m_flyHat) {
        scene().Destroy(m_flyHat.get());
        m_flyHat.reset();
    }
    _look.hat.reset();
    m_flyingHat = nullptr;
    if (!hat || !m_flyHatRoot) return;
    engine::GameObject* clone = scene().Instantiate(*hat, &m_flyHatRoot->transform());
    clone->transform().localPosition(glm::vec3(0));
    clone->transform().localRotation(engine::Transform::Euler(glm::vec3(0)));
    SetLayer(*clone, m_flyHatRoot->layer());
    m_flyHat = clone;
    _look.hat = HatNumberOf(hat);
    // A hat outside the catalogue has no number and so no thrown form; StartHatDetach then gives
    // the worn hat a body instead. The first VIP hat looks for FlyingHat-1.
    if (_look.hat) m_flyingHat = scene().FindTemplate(kFlyingHatPrefix + std::to_string(*_look.hat));
}

const HatSkin* SkinChange::ResolveHat(int hatNum) {
    const AssetsContainer* a = AssetsContainer::Instance;
    if (!a) return nullptr;
    if (hatNum >= 0 && hatNum < static_cast<int>(a->m_hatSkins.size()))
        return &a->m_hatSkins[static_cast<std::size_t>(hatNum)];
    const int vip = -hatNum - 1;
    // The sign test is needed: regular number 9 with only five hats gives vip = -10, which would
    // pass the size test and index before the start. For real VIP numbers, -1 gives 0 and -3 gives
    // 2.
    if (hatNum < 0 && vip < static_cast<int>(a->m_hatSkinsVip.size()))
        return &a->m_hatSkinsVip[static_cast<std::size_t>(vip)];
    engine::Log::Error(kMissingHat);
    return a->m_hatSkins.empty() ? nullptr : &a->m_hatSkins.front();
}

void SkinChange::SetBikePart(int id, int level) {
    std::vector<engine::Ref<engine::GameObject>>* levels = &m_bikeWheels;
    std::size_t part = 2;
    if (id == 0) {
        levels = &m_bikeBodies;
        part = 0;
        if (_bodyFx) EffectProcExtension::Pulse(_bodyFx.get(), glm::vec3(1), 1.25f, 0.3f);
    } else if (id == 1) {
        levels = &m_bikeRudders;
        part = 1;
        if (_rudderFx) EffectProcExtension::Pulse(_rudderFx.get(), glm::vec3(1), 1.25f, 0.3f);
    } else {
        for (auto& fx : _wheelsFx)
            if (fx) EffectProcExtension::Pulse(fx.get(), glm::vec3(1), 1.25f, 0.3f);
    }
    ShowOnly(*levels, m_makePart[part], level);
    // Tested after ShowOnly, which may just have made the entry. A level that is out of range or
    // still empty is recorded as -1.
    _look.parts[part] = Has(*levels, level) ? level : -1;
}

void SkinChange::EnableSkinCollider(bool isEnable) {
    // Only the entries whose state changes are switched: the bike calls this at every ground
    // contact, and switching the worn skin's collider off and on again would rebuild its body
    // and restart its contacts each time.
    int skin = -1;
    if (isEnable) {
        skin = Stats::BikeSkin();
        if (!Has(m_bikeCollider, skin)) skin = 0;  // a stored number beyond the bikes rides bike 0
    }
    for (int i = 0; i < static_cast<int>(m_bikeCollider.size()); ++i)
        if (auto& c = m_bikeCollider[static_cast<std::size_t>(i)]) c->SetActive(i == skin);
}

// m_flyFx is empty until a jetpack with such a controller is worn, and the call then does nothing.
void SkinChange::EnableAll() {
    if (!m_flyFx) return;
    m_flyFx->SetThrottleFx(true);
    m_flyFx->SetIgnitionFx(true);
}

void SkinChange::DisableAll() {
    if (!m_flyFx) return;
    m_flyFx->SetThrottleFx(false);
    m_flyFx->SetIgnitionFx(false);
}

// Each visible bone is hung on its counterpart in main, not on another visible bone, so it follows
// that bone's movement from then on. Pairs with a missing end are skipped by Reparent.
void SkinChange::MoveBones(const Bones& main, const Bones& visible) {
    Reparent(visible.foreArmL, main.foreArmL);
    Reparent(visible.foreArmR, main.foreArmR);
    Reparent(visible.head, main.head);
    Reparent(visible.hips, main.hips);
    Reparent(visible.lowerLegL, main.lowerLegL);
    Reparent(visible.lowerLegR, main.lowerLegR);
    Reparent(visible.uperArmL, main.uperArmL);
    Reparent(visible.uperArmR, main.uperArmR);
    Reparent(visible.spine, main.spine);
    Reparent(visible.upperLegL, main.upperLegL);
    Reparent(visible.upperLegR, main.upperLegR);
}

// Works like MoveBones for the parts of the bike, so the visible parts follow the main ones.
void SkinChange::MoveBikeBones(const BikeBones& main, const BikeBones& visible) {
    Reparent(visible.Body, main.Body);
    Reparent(visible.Koleso2, main.Koleso2);
    Reparent(visible.Koleso1, main.Koleso1);
    Reparent(visible.Pedali, main.Pedali);
    Reparent(visible.Steering, main.Steering);
}

void SkinChange::HatDetach(bool useRandom, float delay) {
    StartCoroutine(StartHatDetach(useRandom, delay));
}

engine::Routine SkinChange::StartHatDetach(bool useRandom, float delay) {
    if (Stats::HatSkin() == 0) co_return;  // the first regular hat never flies off
    co_await engine::WaitForSeconds(delay);
    const float r = engine::Random::value();
    // With useRandom, a draw below 0.5 keeps the hat on, about half the time. These tests come
    // after the delay, so if two routines wait at once, the first to throw sets _hatFlown and the
    // second stops here.
    if ((useRandom && r < 0.5f) || m_flyHatRigidbody || _hatFlown) co_return;
    engine::GameObject* hat = m_flyHat.get();
    // There is no hat to throw when the avatar is bare-headed, as with skins from
    // kFirstSkinWithoutHat on.
    if (!hat) co_return;
    LevelController* level = LevelController::Instance;
    // The level's m_game becomes the parent, so the thrown hat no longer moves with the head.
    // Without it the thrown form stays under the worn hat's parent.
    engine::Transform* ground = level && level->m_game ? &level->m_game->transform() : nullptr;
    engine::Rigidbody* rb = nullptr;
    if (m_flyingHat) {
        // The worn hat gives way to its thrown form, cloned (from the pool after the first
        // runs) where the hat is, with its own body: a body added to the worn hat would make a
        // new component pair at every throw, and a tree the pool can never take back.
        engine::Transform& worn = hat->transform();
        // World position, scale and rotation are read while the worn hat still exists, as it is
        // destroyed further down.
        const glm::vec3 wp = worn.position(), ws = worn.lossyScale();
        const glm::quat wr = worn.rotation();
        engine::Transform* under = ground ? ground : worn.parent();
        engine::GameObject* thrown = scene().Instantiate(*m_flyingHat, wp, wr, under);
        if (!thrown) co_return;
        // The world scale it had, as re-parenting the worn hat kept it.
        const glm::vec3 ps = under ? under->lossyScale() : glm::vec3(1);
        // Local scale is the world scale divided by the parent's: 1 under a parent of 2 gives 0.5.
        // An axis where the parent's scale is 0 takes the world value, which avoids dividing by
        // zero.
        const glm::vec3 scale(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        if (scale != thrown->transform().localScale()) thrown->transform().localScale(scale);
        if (thrown->layer() != m_hatFlyLayer) thrown->layer(m_hatFlyLayer);
        scene().Destroy(hat);
        // The thrown hat takes the worn one's place in m_flyHat, so the next WearHat destroys it
        // and the check after the wait below can tell whether it still exists.
        m_flyHat = thrown;
        rb = thrown->GetComponent<engine::Rigidbody>();
    } else {
        // Without a thrown form the worn hat itself is moved, keeping its world placement, and
        // gets a collider and body here.
        if (ground) hat->transform().SetParent(ground, true);
        hat->layer(m_hatFlyLayer);
        auto* collider = hat->AddComponent<engine::SphereCollider>();
        collider->radius(kFlyingHatRadius);
        rb = hat->AddComponent<engine::Rigidbody>();
        rb->mass(kFlyingHatMass);
        rb->drag(kFlyingHatDrag);
    }
    if (!rb) co_return;
    m_flyHatRigidbody = rb;
    _hatFlown = true;
    // The throw is added to the run's own velocity, so relative to it the hat first moves 5
    // forward and 5 up. Over the 0.06 s wait that is about 0.3 ahead, before the second push turns
    // it backwards.
    rb->velocity(Data::s_velocity + 5.0f * transform().forward() + 5.0f * transform().up());
    if (engine::Trace::enabled()) engine::TraceLine("hat").Field("event", "fly").Write();
    co_await engine::WaitForSeconds(0.06f);
    // Done before the check below, so the hair appears even if the hat vanished during the wait.
    if (m_flyHair) m_flyHair->enabled(true);
    // The hat may have gone with its level during the wait.
    if (!m_flyHat || !m_flyHatRigidbody) co_return;
    // The forward part changes from +5 to -3, so the hat falls behind the avatar. Data::s_velocity
    // is read again because it may have changed during the wait.
    m_flyHatRigidbody->velocity(Data::s_velocity - 3.0f * transform().forward() + 5.0f * transform().up());
}
