/*
 * Holds the scene's templates, meshes, hats and sprite names in one component that other code
 * reaches through a static pointer. Templates are plain pointers that this class does not free,
 * while the jetpack meshes are shared.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "world/HatSkin.h"
#include "world/Particles.h"

namespace engine {
struct Template;
class Mesh;
}  // namespace engine

// The scene's catalogue: level pieces, effects, chests and skins.
class AssetsContainer : public engine::Component {
public:
    // Null until Awake has run and again after the registered catalogue is destroyed, so check it
    // before use.
    static inline AssetsContainer* Instance = nullptr;

    const engine::Template* m_skateTramplin = nullptr;
    const engine::Template* m_chest = nullptr;
    Particles m_fx;
    std::vector<std::shared_ptr<engine::Mesh>>
        m_jetpackSkins;  // the shop's models; an empty entry is a missing skin
    std::vector<const engine::Template*> m_jetpackPrefabs;
    std::vector<const engine::Template*> m_charSkins;
    std::vector<const engine::Template*> m_bikeSkins;
    std::vector<HatSkin> m_hatSkins;
    std::vector<HatSkin> m_hatSkinsVip;
    std::vector<std::string> m_shopSprite;

    const std::vector<const engine::Template*>& NewSkinsPrefabs() const { return _newSkinsPrefabs; }
    // Replaces the whole list. A reference from NewSkinsPrefabs() stays valid, but iterators into
    // the old list do not.
    void SetNewSkinsPrefabs(std::vector<const engine::Template*> list) { _newSkinsPrefabs = std::move(list); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<const engine::Template*> _newSkinsPrefabs;
};
