/*
 * Turns the pointer into moves of parts between the board's cells, the air and the bike. Each
 * frame Update handles a press, then a release or a hold, and then UpdateItem draws the held part
 * towards _targetPosition. Tap takes the part out of its cell and keeps that cell in _prevSlot;
 * Release passes it to PlaceItem or EquipItem, or back to that cell, and then saves. While _item
 * is set the part sits in no cell, so purchases are refused. Awake has to fill _items and _slots
 * before Load rebuilds the board from the store.
 */
#include "merge/InventoryController.h"

#include <algorithm>

#include "cosmetics/SkinChange.h"
#include "fx/EffectProc.h"
#include "fx/FxMoveTo.h"
#include "fx/SoundsMan.h"
#include "merge/InventoryItem.h"
#include "merge/InventorySlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "profile/Stats.h"
#include "ui/UIProc.h"

namespace Davizuz::Merge {

namespace {
constexpr float kSlideTime = 0.25f;   // s, board in and out
constexpr float kCatchUpRate = 4;     // 1/s: the dragged part reaches the finger in 0.25 s
constexpr float kCastDistance = 100;  // world units
constexpr const char* kFirstTimeKey = "desk_first_time";
}  // namespace

engine::Rng& InventoryController::rng() {
    static engine::Rng generator;
    return generator;
}

void InventoryController::Awake() {
    Instance = this;
    if (m_holder) _holderFx = EffectProc::GetProc(m_holder.get());
    if (m_camera) m_camera->enabled(true);
    _items.clear();
    for (const ItemTemplate& t : m_items)
        if (t.prefab) _items[t.id] = t.prefab;
    _currentItems.clear();
    // The order found here is the board order: a cell's index is its place in the stored text, so
    // reordering the cells would move stored parts.
    _slots = gameObject().GetComponentsInChildren<InventorySlot>();
    SetCellsSolid(_shown);
    rng().Seed(engine::Random::rng().NextU32());
    UpdateDragPlane();
    Load();
}

void InventoryController::OnDestroy() {
    // A newer board may already have taken Instance, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

// The plane lies m_dragHeight above the plate's top face: for an upright plate centred at y 0 and
// 0.1 thick, 0 + 0.05 + 0.02 puts it at 0.07. Tap calls this again because the plate rides on the
// camera rig. Without a plate the last plane stays.
void InventoryController::UpdateDragPlane() {
    engine::Transform* plate = m_platesBG ? &m_platesBG->transform() : nullptr;
    if (!plate) return;
    const glm::vec3 up = plate->up();
    const glm::vec3 point = plate->position() + up * (plate->localScale().y * 0.5f) + up * m_dragHeight;
    _dragPlane = engine::Plane(-up, point);
}

engine::Ray InventoryController::PointerRay(glm::vec2 screenPoint) const {
    return m_camera->ScreenPointToRay(screenPoint);
}

void InventoryController::Update() {
    // The board takes the pointer only while the panel shows it.
    if (!_shown || !m_camera) return;
    // The press is cast from where it happened, because the pointer may have moved on since; the
    // flag is set only during Tap, so release, hold and hover use the current point.
    if (engine::Input::GetPointerDown()) {
        _pressPoint = engine::Input::pressScreenPoint();
        _usePressPoint = true;
        Tap();
        _usePressPoint = false;
    }
    // A press and its release within one frame are both handled, the release last.
    if (engine::Input::GetPointerUp())
        Release();
    else if (engine::Input::pointerDown())
        Hold();
    // Last, so that the part moves towards this frame's target and the highlight goes out in the
    // frame of the release.
    UpdateItem();
}

void InventoryController::SetHover(InventorySlot* slot) {
    InventorySlot* old = _hoverSlot.get();
    if (old == slot) return;
    if (old) old->Highlight(false);
    if (slot) slot->Highlight(true);
    _hoverSlot = slot;
}

void InventoryController::UpdateItem() {
    InventoryItem* item = _item.get();
    if (!item) {
        SetHover(nullptr);
        return;
    }
    // The cell the part would land on lights up.
    engine::RaycastHit hit;
    InventorySlot* under = nullptr;
    // In the fit zone a release would not use a cell, so none lights up there.
    if (!InEquipZone(_targetPosition) && Raycast(hit)) TryGetInventorySlot(hit, under);
    SetHover(under);
    // The share of the remaining gap closed this frame. Tap sets it to 0 and it grows by 4 per
    // second: with frames of 0.0625 s it runs 0, 0.25, 0.5, 0.75, 1, so from the fifth frame on
    // the part sits exactly on the target.
    const float t = _smoothTransitionValue;
    engine::Transform& tr = item->transform();
    if (t < 1) {
        const glm::vec3 p = tr.position();
        tr.position(p + (_targetPosition - p) * std::clamp(t, 0.0f, 1.0f));
    } else {
        tr.position(_targetPosition);
    }
    _smoothTransitionValue += engine::Time::deltaTime * kCatchUpRate;
}

bool InventoryController::Raycast(engine::RaycastHit& hit) const {
    if (!m_camera) return false;
    const glm::vec2 at = _usePressPoint ? _pressPoint : engine::Input::pointerScreenPoint();
    const engine::Ray ray = PointerRay(at);
    return engine::Physics::SphereCast(ray.origin, m_castRadius, ray.direction, hit, kCastDistance, m_layer);
}

bool InventoryController::TryGetInventorySlot(const engine::RaycastHit& hit, InventorySlot*& slot) {
    slot = nullptr;
    engine::GameObject* go = hit.transform ? &hit.transform->gameObject() : nullptr;
    if (!go && hit.collider) go = &hit.collider->gameObject();
    if (!go) return false;
    // The collider may belong to a child of the cell, hence the search up through the parents.
    slot = go->GetComponentInParent<InventorySlot>();
    return slot != nullptr;
}

bool InventoryController::PlaneCast(glm::vec3& point) const {
    // Zeroed first, so a miss leaves the origin and not the previous point; Release checks the
    // result before it uses the point.
    point = glm::vec3(0);
    if (!m_camera) return false;
    const glm::vec2 at = _usePressPoint ? _pressPoint : engine::Input::pointerScreenPoint();
    const engine::Ray ray = PointerRay(at);
    float enter = 0;
    if (!_dragPlane.Raycast(ray, enter)) return false;
    point = ray.GetPoint(enter);
    return true;
}

// The test runs in the plate's own space, where its scale is divided out: on a plate 2 units deep,
// a point 1.2 from the centre towards the bike has z 0.6, past the default edge of 0.5. Without a
// plate there is no fit zone.
bool InventoryController::InEquipZone(const glm::vec3& point) const {
    return m_platesBG && m_platesBG->transform().InverseTransformPoint(point).z > m_equipZoneZ;
}

void InventoryController::Tap() {
    if (_item) return;  // one part at a time
    engine::RaycastHit hit;
    InventorySlot* slot = nullptr;
    if (!Raycast(hit) || !TryGetInventorySlot(hit, slot) || !slot->Item()) return;
    UpdateDragPlane();
    // The cell is remembered before it is emptied: Release, a swap and Hide need it to put a part
    // back.
    _prevSlot = slot;
    _item = slot->Item();
    _item->SetDrag();
    _smoothTransitionValue = 0;
    slot->SetItem(nullptr);
    PlaneCast(_targetPosition);
    SoundsMan::Play("desk_get_item", 0);
}

void InventoryController::Hold() {
    if (_item) PlaneCast(_targetPosition);
}

void InventoryController::Release() {
    InventoryItem* item = _item.get();
    if (!item) return;
    // Cleared before the drop is decided, so whichever branch runs, UpdateItem no longer drags the
    // part later in this frame.
    _item = nullptr;
    InventorySlot* from = _prevSlot.get();
    if (!PlaneCast(_targetPosition)) {
        if (from) from->SetItem(item);
    } else if (InEquipZone(_targetPosition)) {
        EquipItem(item);
    } else {
        engine::RaycastHit hit;
        InventorySlot* slot = nullptr;
        // Tap emptied the source cell, so letting go over it is a plain move from that cell to
        // itself.
        if (Raycast(hit) && TryGetInventorySlot(hit, slot)) {
            PlaceItem(item, slot);
        } else if (from) {
            from->SetItem(item);
        }
    }
    Save();
}

bool InventoryController::PlaceItem(InventoryItem* item, InventorySlot* slot) {
    InventorySlot* from = _prevSlot.get();
    const int fromIndex = SlotIndex(from), toIndex = SlotIndex(slot);
    InventoryItem* there = slot->Item();
    // The lying part survives a merge: when a level 1 part from cell 2 lands on its equal in cell
    // 5, the dropped one is destroyed, cell 5 holds level 2 and cell 2 stays empty.
    if (there && InventoryItem::CanMerge(*there, *item)) {
        item->gameObject().SetActive(false);
        scene().Destroy(&item->gameObject());
        there->SelectLevel(there->Level() + 1, true);
        there->Pulse(0);
        SoundsMan::Play("desk_merge_item", 0);
        TraceChange("merge", fromIndex, toIndex, there);
        return true;
    }
    if (there && from) from->SetItem(there);
    slot->SetItem(item);
    SoundsMan::Play("desk_drop_item", 0);
    TraceChange(there ? "swap" : "move", fromIndex, toIndex, item);
    return true;
}

// Each kind has one place on the bike. The fitted part lives on as an inactive object that carries
// the level, while the avatar gets its look through SetBikePart.
void InventoryController::EquipItem(InventoryItem* item) {
    item->gameObject().SetActive(false);
    const int kind = item->ID();
    auto it = _currentItems.find(kind);
    if (it != _currentItems.end()) {
        InventoryItem* old = it->second.get();
        _currentItems.erase(it);
        if (old && InventoryItem::CanMerge(*old, *item)) {
            // Here the incoming part survives and the fitted one goes: level 2 on a fitted level 2
            // leaves the new part at level 3. The level has to rise before SetBikePart below reads
            // it.
            item->SelectLevel(item->Level() + 1, true);
            old->gameObject().SetActive(false);
            scene().Destroy(&old->gameObject());
        } else if (old) {
            // The part that was on the bike goes back to the board where this one was let go,
            // and slides into the cell this one came from.
            if (InventorySlot* from = _prevSlot.get()) from->SetItem(old);
            old->transform().position(item->transform().position());
            old->gameObject().SetActive(true);
        }
    }
    _currentItems[kind] = item;
    if (SkinChange* skin = _skinChange.get()) skin->SetBikePart(item->ID(), item->Level());
    HideTutorial();
    SoundsMan::Play("desk_confirm_bicycle", 0);
    TraceChange("fit", SlotIndex(_prevSlot.get()), -1, item);
}

bool InventoryController::TryGetEmptySlot(InventorySlot*& slot, bool shuffle) {
    slot = nullptr;
    if (_item) return false;  // no cell is free while a part is in the air
    std::vector<InventorySlot*> list = _slots;
    if (shuffle) {
        // A Fisher-Yates shuffle from the back: with 4 cells, index 3 swaps with one of 0 to 3,
        // index 2 with one of 0 to 2, then index 1 with 0 or 1. Only the copy is shuffled, since
        // _slots must keep the stored order.
        engine::Rng& r = rng();
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = r.Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(n)], list[static_cast<std::size_t>(k)]);
        }
    }
    for (InventorySlot* s : list)
        if (s && !s->Item()) {
            slot = s;
            return true;
        }
    return false;
}

// Asks with the shuffle on, so a call with no part held draws from rng() and shifts which cell a
// later purchase gets; a replay has to make the same calls.
bool InventoryController::HaveSlotToBuy() {
    InventorySlot* slot = nullptr;
    return TryGetEmptySlot(slot, true);
}

bool InventoryController::BuyNewPart(std::string_view op) {
    InventorySlot* slot = nullptr;
    // The cell is found before anything is created, so a held part or a full board ends the
    // purchase here.
    if (!TryGetEmptySlot(slot, true) || m_items.empty() || !m_itemsParent) return false;
    const ItemTemplate& pick =
        m_items[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(m_items.size())))];
    if (!pick.prefab) return false;
    engine::GameObject* go = scene().Instantiate(*pick.prefab, &m_itemsParent->transform());
    InventoryItem* item = go ? go->GetComponent<InventoryItem>() : nullptr;
    if (!item) return false;
    item->transform().position(slot->transform().position());
    slot->SetItem(item);
    Save();
    SoundsMan::Play("desk_add_item", 0);
    TraceChange(op, -1, SlotIndex(slot), item);
    return true;
}

void InventoryController::SetCustomisationController(SkinChange* skinChange) {
    _skinChange = skinChange;
    UpdateCustomisation();
}

void InventoryController::UpdateCustomisation() {
    SkinChange* skin = _skinChange.get();
    if (!skin) return;
    // A kind with nothing fitted is skipped, and the avatar keeps what it has there.
    for (int kind = 0; kind < InventorySaveManager::kKinds; ++kind)
        if (InventoryItem* item = FittedItem(kind)) skin->SetBikePart(kind, item->Level());
}

InventoryItem* InventoryController::FittedItem(int kind) const {
    auto it = _currentItems.find(kind);
    return it != _currentItems.end() ? it->second.get() : nullptr;
}

// Gives -1 for a cell that is not on this board, which the trace also uses for a place off the
// board.
int InventoryController::SlotIndex(const InventorySlot* slot) const {
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i] == slot) return static_cast<int>(i);
    return -1;
}

// The text is made from the cells and the fitted parts alone, so a part in the air would be left
// out. Release therefore saves after the drop, and BuyNewPart gets no cell during a drag.
void InventoryController::Save() {
    InventorySaveManager::Save(_slots, _currentItems);
}

void InventoryController::Load() {
    // The drag ends first, because the load destroys the loose parts and the held one may be among
    // them.
    _item = nullptr;
    if (!m_itemsParent) return;
    InventorySaveManager::Load(_items, _slots, m_itemsParent->transform(), _currentItems, m_maxLevel);
    UpdateCustomisation();
}

void InventoryController::SetCellsSolid(bool solid) {
    // Only a collider on the cell's own object is switched, not one on a child.
    for (InventorySlot* slot : _slots)
        if (auto* box = slot->GetComponent<engine::Collider>()) box->enabled(solid);
}

void InventoryController::Show(float h, bool now) {
    _shown = true;
    SetCellsSolid(true);
    engine::Transform* holder = m_holder ? &m_holder->transform() : nullptr;
    // An h of 500 gives a local y of 0.5.
    const glm::vec3 target(0, h / 1000.0f, 0);
    // A slide still running from Hide would go on moving the holder, so it is dropped before the
    // new position is set.
    if (EffectProc* fx = _holderFx.get()) fx->ClearEffects();
    if (now) {
        if (holder) holder->localPosition(target);
        return;
    }
    if (EffectProc* fx = _holderFx.get()) fx->Add<FxMoveTo>(target, true, kSlideTime, true);
    // Reached only by the animated form. The key is just read here, so the tutorial starts on each
    // such Show until the parameter exists.
    if (!Stats::HasParam(kFirstTimeKey)) StartTutorial();
}

void InventoryController::Hide(float h, bool now) {
    _shown = false;
    SetCellsSolid(false);
    SetHover(nullptr);
    // A part in the air goes back to its cell; the board did not change.
    if (InventoryItem* item = _item.get()) {
        // Update does nothing once _shown is false, so no Release would come for this part.
        _item = nullptr;
        if (InventorySlot* from = _prevSlot.get()) from->SetItem(item);
    }
    // Closing the panel in the middle of the tutorial must give the road its tap back.
    if (_tutorial) HideTutorial();
    if (EffectProc* fx = _holderFx.get()) fx->ClearEffects();
    // The divisor is half of the one in Show: an h of 500 gives y 1 here and 0.5 there.
    const glm::vec3 target(0, h / 500.0f, 0);
    if (now) {
        if (m_holder) m_holder->transform().localPosition(target);
    } else if (EffectProc* fx = _holderFx.get()) {
        fx->Add<FxMoveTo>(target, true, kSlideTime, true);
    }
}

void InventoryController::StartTutorial() {
    _tutorial = true;
    if (m_tutorTap) m_tutorTap->SetActive(true);
    if (m_tutorSwipe) m_tutorSwipe->SetActive(false);
    if (UIProc::Instance) UIProc::Instance->OnTutorialDeskStart();
}

void InventoryController::SwitchTutorial() {
    if (m_tutorTap) m_tutorTap->SetActive(false);
    // Follows _tutorial, so a call that comes after the tutorial has ended shows no hint.
    if (m_tutorSwipe) m_tutorSwipe->SetActive(_tutorial);
}

// EquipItem calls this after each fit, tutorial or not, so OnTutorialDeskEnd can come without a
// start before it.
void InventoryController::HideTutorial() {
    _tutorial = false;
    if (m_tutorTap) m_tutorTap->SetActive(false);
    if (m_tutorSwipe) m_tutorSwipe->SetActive(false);
    if (UIProc::Instance) UIProc::Instance->OnTutorialDeskEnd();
}

// Called after the change, so a merge of two level 1 parts is written with level 2. A purchase has
// from -1 and a fit has to -1.
void InventoryController::TraceChange(std::string_view op, int from, int to,
                                      const InventoryItem* item) const {
    if (!engine::Trace::enabled() || !item) return;
    engine::TraceLine("merge")
        .Field("op", op)
        .Field("from", from)
        .Field("to", to)
        .Field("kind", item->ID())
        .Field("level", item->Level())
        .Write();
}

}  // namespace Davizuz::Merge
