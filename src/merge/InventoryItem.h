#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class EffectProc;
namespace engine {
class TextMesh;
class Transform;
}  // namespace engine

namespace Davizuz::Merge {

// A bike part lying on the workshop board: a kind (0 frame, 1 handlebar, 2 wheels) and a
// level index from 0, shown as index + 1. Its container's children are the level models,
// child i being level i; only the current one is active.
class InventoryItem : public engine::Component {
public:
    static constexpr int kFrame = 0, kHandlebar = 1, kWheels = 2;

    int m_maxLevel = 4;                           // highest level index a merge may produce
    int m_id = 0;                                 // part kind
    engine::Ref<engine::GameObject> m_container;  // its children are the level models
    engine::Ref<engine::TextMesh> m_txtLevel;

    int ID() const { return m_id; }
    int Level() const { return _level; }
    void Level(int value) { _level = value; }

    void LoadLevels();
    // Clamps to the models there are, shows that one and its number. The lasting state is the
    // board's stored text, so `save` stores nothing of the part's own.
    void SelectLevel(int level, bool save);
    bool CanMerge(const InventoryItem& item) const { return CanMerge(*this, item); }
    // Same kind, same level, and the first below its highest level.
    static bool CanMerge(const InventoryItem& itemA, const InventoryItem& itemB);

    void SetDrag();                                          // lift when picked up
    void Pulse(float delay);                                 // merge bounce
    void MoveTo(engine::Transform& target, float duration);  // slide into a cell, following it

protected:
    void Awake() override;

private:
    int _level = 0;
    std::vector<engine::Ref<engine::GameObject>> _levels;
    EffectProc* Fx();
    engine::Ref<EffectProc> _effectProc;
};

}  // namespace Davizuz::Merge

using Davizuz::Merge::InventoryItem;
