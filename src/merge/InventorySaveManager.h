#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace engine {
struct Template;
class Transform;
}  // namespace engine

namespace Davizuz::Merge {

class InventoryItem;
class InventorySlot;

// The board and the fitted parts in the preferences store:
//   "inv"     one "kind:level" per cell in board order, joined by "|", "-1:-1" for an empty cell;
//   "inv_cur" the fitted part of kinds 0, 1 and 2, in this order, joined by "|".
class InventorySaveManager {
public:
    static constexpr const char* kBoardKey = "inv";
    static constexpr const char* kFittedKey = "inv_cur";
    static constexpr const char* kFittedDefault = "0:0|1:0|2:0";
    static constexpr int kKinds = 3;

    using Templates = std::map<int, const engine::Template*>;
    using Fitted = std::map<int, engine::Ref<InventoryItem>>;

    // What one stored entry names: a part of a kind and level, or nothing.
    struct Entry {
        int kind = -1;
        int level = 0;
    };

    static std::string BoardText(const std::vector<InventorySlot*>& slots);
    static std::string FittedText(const Fitted& currentItems);
    // Both strings in one store transaction: a kill never keeps one without the other.
    static void Save(const std::vector<InventorySlot*>& slots, const Fitted& currentItems);

    // Entry per cell of a stored board: extra entries are ignored, missing cells stay empty, and
    // an entry that does not read, names a kind without a template or a level out of range is
    // dropped on its own (its cell stays empty). A level that does not read at all is level 0.
    static std::vector<std::optional<Entry>> ParseBoard(std::string_view text, int cells,
                                                        const Templates& items, int maxLevel);
    // Fitted level of each kind 0..2: an entry counts only when it names its own kind and a
    // level in range; anything else fits level 0 of that kind.
    static std::vector<Entry> ParseFitted(std::string_view text, const Templates& items, int maxLevel);

    // Destroys every loose part under `itemsParent`, then rebuilds the fitted parts (inactive
    // clones) and the board from the store.
    static void Load(const Templates& items, const std::vector<InventorySlot*>& slots,
                     engine::Transform& itemsParent, Fitted& currentItems, int maxLevel);
};

}  // namespace Davizuz::Merge

using Davizuz::Merge::InventorySaveManager;
