#pragma once
#include <array>
#include <memory>
#include <string>

#include "content/AvatarRig.h"

namespace engine {
class GameObject;
class Mesh;
class Scene;
}  // namespace engine
class AssetsContainer;

// The cosmetic catalogue: jetpacks, characters, bikes, hats and the levels of the three bike
// parts, each a procedural low-poly model that reads differently by its shape. Meshes are
// built on first use and shared.
namespace content::skins {

inline constexpr int kJetpackCount = 8;
inline constexpr int kShopCharacterCount = 13;  // the skin shop's characters, numbers 0..12
inline constexpr int kNewCharacterCount = 6;    // the new characters, numbers 13..18
inline constexpr int kCharacterCount = kShopCharacterCount + kNewCharacterCount;
inline constexpr int kBikeCount = 8;
inline constexpr int kHatCount = 8;
inline constexpr int kVipHatCount = 2;
inline constexpr int kPartLevels = 5;  // of the frame, the handlebar and the wheels each

using MeshPtr = std::shared_ptr<engine::Mesh>;

// The pieces of character skin `skin`, one per bone (may be empty), in the bone's own space
// as the riding pose places it.
const std::array<MeshPtr, rig::kCharBoneCount>& CharacterPieces(int skin);
// The hair shown once the hat has flown off, in the head bone's space.
MeshPtr HairLook();
// The bodywork of bike skin `skin`, one piece per bike bone (may be empty).
const std::array<MeshPtr, rig::kBikeBoneCount>& BikePieces(int skin);
// Level `level` of part `part` (0 frame, 1 handlebar, 2 wheels): one piece per bike bone.
const std::array<MeshPtr, rig::kBikeBoneCount>& PartPieces(int part, int level);
// Length of bike skin `skin` along z (m), for its solid collider.
float BikeLength(int skin);

// Jetpack `n`: its model (the shop shows it) and the template cloned onto the avatar, with
// its flames.
MeshPtr JetpackLook(int n);
engine::GameObject* BuildJetpack(engine::Scene& scene, int n);

// Hat number `hat` (regular from 0, VIP negative): its model, resting on the anchor at the
// top of the head, and its template.
MeshPtr HatLook(int hat);
engine::GameObject* BuildHat(engine::Scene& scene, int hat);
// The same hat thrown off: with its sphere collider and body, on the layer of flying gear.
engine::GameObject* BuildFlyingHat(engine::Scene& scene, int hat);
// The selector's icon of a hat: a picture of its model, drawn the first time it is asked for.
std::string HatIconName(int hat);
void RegisterHatIcon(int hat);

// Whole models for the shop and offers: a character in the riding pose, a bike with the
// first level of every part.
engine::GameObject* BuildCharacterModel(engine::Scene& scene, int skin);
engine::GameObject* BuildBikeModel(engine::Scene& scene, int skin);

// Fills the catalogue's skin lists with these templates.
void FillCatalogue(engine::Scene& scene, AssetsContainer& assets);

}  // namespace content::skins
