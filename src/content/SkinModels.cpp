// Whole skin models for the shop and offers, and the catalogue lists that name them.
#include <string>

#include "content/Looks.h"
#include "content/Skins.h"
#include "cosmetics/SkinChange.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "world/AssetsContainer.h"

using engine::GameObject;
using glm::vec3;

namespace content::skins {
namespace {

// Registers the template, then looks it up by name to get the pointer the catalogue lists keep.
// Those pointers are held while more templates are registered, so the scene must not move or drop
// the earlier ones.
const engine::Template* Register(engine::Scene& s, const std::string& name,
                                 std::function<GameObject*(engine::Scene&)> build) {
    s.RegisterTemplate({name, std::move(build)});
    return s.FindTemplate(name);
}

// The wheels sit at minus and plus kWheelBase, so the axles are twice that value apart. A bone not
// named here stays at the model's origin.
vec3 BikeBonePosition(int bone) {
    switch (bone) {
        case rig::kRearWheel:
            return vec3(0, rig::kWheelRadius, -rig::kWheelBase);
        case rig::kFrontWheel:
            return vec3(0, rig::kWheelRadius, rig::kWheelBase);
        case rig::kPedals:
            return rig::kPedalsAt;
        case rig::kSteeringBone:
            return rig::kSteeringAt;
        default:
            return vec3(0);
    }
}

void ShowPieces(engine::Scene& s, GameObject& root, const vec3& at, const glm::quat& rotation,
                const MeshPtr& mesh, const std::string& name) {
    // An empty piece leaves no node, so the number of children differs between skins; find a piece
    // by its name, not by its child index.
    if (!mesh) return;
    GameObject* node = s.CreateGameObject(name, &root.transform());
    node->transform().localPosition(at);
    node->transform().localRotation(rotation);
    looks::Show(*node, mesh);
}

}  // namespace

// The pieces hang directly under the root rather than under one another, so the place given for
// each bone has to be in the model's space.
GameObject* BuildCharacterModel(engine::Scene& s, int skin) {
    GameObject* root = s.CreateGameObject("Character" + std::to_string(skin));
    const auto& pieces = CharacterPieces(skin);
    for (int b = 0; b < rig::kCharBoneCount; ++b) {
        const rig::BonePlace place = rig::PlaceOf(b);
        ShowPieces(s, *root, place.position, place.rotation, pieces[static_cast<std::size_t>(b)],
                   "Bone" + std::to_string(b));
    }
    return root;
}

// A bone can get up to four nodes at the same spot: the skin's piece and one for each part at
// level 0. The handlebar piece on bone 2, for example, is named "Part1.2".
GameObject* BuildBikeModel(engine::Scene& s, int skin) {
    GameObject* root = s.CreateGameObject("Bike" + std::to_string(skin));
    for (int b = 0; b < rig::kBikeBoneCount; ++b) {
        const vec3 at = BikeBonePosition(b);
        const glm::quat none(1, 0, 0, 0);
        ShowPieces(s, *root, at, none, BikePieces(skin)[static_cast<std::size_t>(b)],
                   "Skin" + std::to_string(b));
        for (int part = 0; part < 3; ++part)
            ShowPieces(s, *root, at, none, PartPieces(part, 0)[static_cast<std::size_t>(b)],
                       "Part" + std::to_string(part) + "." + std::to_string(b));
    }
    return root;
}

// Each list is emptied first, so filling again doesn't double its entries. Entries are added in
// number order, which makes the list index the skin number; the two jetpack lists run in parallel.
// The builders capture their number by value because a template can be built long after the loop
// has ended.
void FillCatalogue(engine::Scene& s, AssetsContainer& assets) {
    assets.m_jetpackSkins.clear();
    assets.m_jetpackPrefabs.clear();
    for (int n = 0; n < kJetpackCount; ++n) {
        assets.m_jetpackSkins.push_back(JetpackLook(n));
        assets.m_jetpackPrefabs.push_back(Register(s, "JetpackSkin" + std::to_string(n),
                                                   [n](engine::Scene& sc) { return BuildJetpack(sc, n); }));
    }
    assets.m_charSkins.clear();
    std::vector<const engine::Template*> newSkins;
    for (int n = 0; n < kCharacterCount; ++n) {
        const engine::Template* t = Register(s, "CharacterSkin" + std::to_string(n),
                                             [n](engine::Scene& sc) { return BuildCharacterModel(sc, n); });
        // Numbers 0 to 12 go to the shop list. Numbers 13 to 18 go to the new skins, where index 0
        // is character 13.
        if (n < kShopCharacterCount)
            assets.m_charSkins.push_back(t);
        else
            newSkins.push_back(t);
    }
    assets.SetNewSkinsPrefabs(std::move(newSkins));
    assets.m_bikeSkins.clear();
    for (int n = 0; n < kBikeCount; ++n)
        assets.m_bikeSkins.push_back(Register(s, "BikeSkin" + std::to_string(n),
                                              [n](engine::Scene& sc) { return BuildBikeModel(sc, n); }));
    assets.m_hatSkins.clear();
    assets.m_hatSkinsVip.clear();
    // Runs from -2 to 7, so the VIP hats get their templates and icons here too, and the lookups
    // by name in the last loop find them.
    for (int hat = -kVipHatCount; hat < kHatCount; ++hat) {
        const engine::Template* t =
            Register(s, "Hat" + std::to_string(hat), [hat](engine::Scene& sc) { return BuildHat(sc, hat); });
        // At most one of each is thrown in a run: one waits in the pool from the start.
        s.ReserveClones(*Register(s, SkinChange::kFlyingHatPrefix + std::to_string(hat),
                                  [hat](engine::Scene& sc) { return BuildFlyingHat(sc, hat); }),
                        1);
        RegisterHatIcon(hat);
        // VIP hats are left out here because this loop meets -2 before -1. The last loop adds them
        // as -1, then -2, so VIP hat 0 comes first in its list.
        if (hat >= 0) assets.m_hatSkins.push_back({t, HatIconName(hat)});
    }
    // VIP hat v is hat number -v-1.
    for (int v = 0; v < kVipHatCount; ++v)
        assets.m_hatSkinsVip.push_back({s.FindTemplate("Hat" + std::to_string(-v - 1)), HatIconName(-v - 1)});
}

}  // namespace content::skins
