#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "merge/InventorySaveManager.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collision.h"

class EffectProc;
class SkinChange;
namespace engine {
class Camera;
struct Template;
class Transform;
}  // namespace engine

namespace Davizuz::Merge {

class InventoryItem;
class InventorySlot;

// The merge workshop's board: a grid of cells on a plate in front of the menu camera, shown
// below the bike while the workshop panel is open. A press on a part picks it up, the part
// follows the finger over the board, and the release lays it on a free cell, merges it with
// an equal part into the next level, swaps it with another part, or, beyond the plate's far
// edge, fits it to the bike. The board is stored after every change and the fitted parts go
// onto every new avatar.
class InventoryController : public engine::Component {
public:
    // One part template per kind.
    struct ItemTemplate {
        int id = 0;
        const engine::Template* prefab = nullptr;
    };

    std::uint32_t m_layer = ~0u;  // layers hit when looking for a cell under the pointer
    float m_dragHeight = 0.02f;   // height of the drag plane above the plate's top face
    // Radius of the cast that looks for a cell; small against a cell (our cells are about
    // 0.1 wide, so a wider cast would find a neighbour first).
    float m_castRadius = 0.01f;
    // Where the fit zone starts, in the plate's own z (0.5 is its far edge, towards the bike).
    float m_equipZoneZ = 0.5f;
    int m_maxLevel = 4;  // highest level index of the part templates
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<engine::GameObject> m_platesBG;     // the plate, a box of local y scale = thickness
    engine::Ref<engine::GameObject> m_itemsParent;  // parent of every loose part
    engine::Ref<engine::GameObject> m_holder;       // the whole board, slid in and out
    engine::Ref<engine::GameObject> m_tutorTap, m_tutorSwipe;
    std::vector<ItemTemplate> m_items;

    static inline InventoryController* Instance = nullptr;

    void Show(float h, bool now);
    void Hide(float h, bool now);
    bool IsShown() const { return _shown; }

    void Tap();
    void Hold();
    void Release();
    void EquipItem(InventoryItem* item);
    bool PlaceItem(InventoryItem* item, InventorySlot* slot);
    bool TryGetEmptySlot(InventorySlot*& slot, bool shuffle);
    bool HaveSlotToBuy();
    bool BuyNewPart() { return BuyNewPart("buy"); }
    // `op` names the purchase in the trace: "buy" (diamonds or a video) or "free".
    bool BuyNewPart(std::string_view op);
    void SetCustomisationController(SkinChange* skinChange);
    void UpdateCustomisation();
    void Save();
    void Load();
    void StartTutorial();
    void SwitchTutorial();
    void HideTutorial();

    bool Raycast(engine::RaycastHit& hit) const;
    bool PlaneCast(glm::vec3& point) const;
    static bool TryGetInventorySlot(const engine::RaycastHit& hit, InventorySlot*& slot);

    // Read access for the panel, the bot and tests.
    const std::vector<InventorySlot*>& slots() const { return _slots; }
    InventoryItem* FittedItem(int kind) const;
    InventoryItem* DraggedItem() const { return _item.get(); }
    int SlotIndex(const InventorySlot* slot) const;
    bool IsTutorialShown() const { return _tutorial; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void UpdateItem();
    void UpdateDragPlane();
    bool InEquipZone(const glm::vec3& point) const;
    void TraceChange(std::string_view op, int from, int to, const InventoryItem* item) const;
    engine::Ray PointerRay(glm::vec2 screenPoint) const;

    InventorySaveManager::Templates _items;
    InventorySaveManager::Fitted _currentItems;
    std::vector<InventorySlot*> _slots;  // cells live as long as the board
    engine::Plane _dragPlane;
    engine::Ref<InventoryItem> _item;
    engine::Ref<InventorySlot> _prevSlot;
    engine::Ref<InventorySlot> _hoverSlot;  // lit under the dragged part
    void SetHover(InventorySlot* slot);
    // The cells' colliders are in the physics world only while the board is shown: the board
    // rides on the camera rig, so hidden cells would be moved through the world every step.
    void SetCellsSolid(bool solid);
    glm::vec3 _targetPosition{0};
    float _smoothTransitionValue = 0;
    engine::Ref<SkinChange> _skinChange;
    engine::Ref<EffectProc> _holderFx;
    bool _shown = false;
    bool _tutorial = false;
    glm::vec2 _pressPoint{0};  // screen point of the press being handled
    bool _usePressPoint = false;

    // Shuffles the free cells for a bought part; seeded once per process from the game's seed,
    // so a run replays with the same board.
    static engine::Rng& rng();
};

}  // namespace Davizuz::Merge

using Davizuz::Merge::InventoryController;
