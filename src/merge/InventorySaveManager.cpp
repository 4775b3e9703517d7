/*
 * Turns the board and the fitted parts into two strings and back into objects. Save builds both
 * texts and stores them together; Load clears the board, parses the texts and clones a part for
 * each usable entry. The parsers touch no scene objects and let through only kinds that have a
 * template, which the cloning relies on. Bad input costs one entry, not the whole board.
 */
#include "merge/InventorySaveManager.h"

#include <charconv>

#include "merge/InventoryItem.h"
#include "merge/InventorySlot.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"

namespace Davizuz::Merge {

namespace {

// A whole decimal number and nothing else.
std::optional<int> ReadInt(std::string_view s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // Reading "2x" stops before the end and 99999999999 overflows; both give nothing, as does an
    // empty text.
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
}

// Digits with an optional minus, whether or not the value fits an int.
bool LooksNumeric(std::string_view s) {
    // Lets ParseBoard tell a number too big for an int, such as 99999999999, from text such as "x"
    // or a lone minus, which are not numeric.
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Returns at least one piece, even for an empty text, so callers may read element 0 unchecked.
// "1:" gives "1" and an empty piece. The pieces point into s and must not outlive it.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

void AppendEntry(std::string& out, int kind, int level) {
    out += std::to_string(kind);
    out += ':';
    out += std::to_string(level);
}

}  // namespace

// The position in the text is the cell's index, so empty cells must be written too: two cells with
// a kind 2, level 1 part in the second give "-1:-1|2:1".
std::string InventorySaveManager::BoardText(const std::vector<InventorySlot*>& slots) {
    std::string out;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) out += '|';
        const InventoryItem* item = slots[i] ? slots[i]->Item() : nullptr;
        AppendEntry(out, item ? item->ID() : -1, item ? item->Level() : -1);
    }
    return out;
}

std::string InventorySaveManager::FittedText(const Fitted& currentItems) {
    std::string out;
    for (int k = 0; k < kKinds; ++k) {
        if (k > 0) out += '|';
        auto it = currentItems.find(k);
        const InventoryItem* item = it != currentItems.end() ? it->second.get() : nullptr;
        // A kind with nothing fitted is written at level 0, so the next load fits a level 0 part
        // if the kind has a template.
        AppendEntry(out, item ? item->ID() : k, item ? item->Level() : 0);
    }
    return out;
}

void InventorySaveManager::Save(const std::vector<InventorySlot*>& slots, const Fitted& currentItems) {
    const std::string board = BoardText(slots), fitted = FittedText(currentItems);
    // Lives to the end of the function, so both writes below fall inside it.
    engine::PlayerPrefs::Atomic together;
    Stats::SetParam(kBoardKey, board);
    Stats::SetParam(kFittedKey, fitted);
}

std::vector<std::optional<InventorySaveManager::Entry>> InventorySaveManager::ParseBoard(
    std::string_view text, int cells, const Templates& items, int maxLevel) {
    std::vector<std::optional<Entry>> out(static_cast<std::size_t>(std::max(0, cells)));
    if (text.empty()) return out;
    const auto entries = Split(text, '|');
    for (std::size_t i = 0; i < entries.size() && i < out.size(); ++i) {
        const auto parts = Split(entries[i], ':');
        const std::optional<int> kind = ReadInt(parts[0]);
        if (!kind || *kind == -1 || !items.count(*kind)) continue;
        Entry e{*kind, 0};
        if (parts.size() >= 2) {
            // A level that does not read keeps level 0; one that reads must be a level there is.
            const std::optional<int> level = ReadInt(parts[1]);
            if (level) {
                // With a highest level of 4, "1:3" gives level 3, "1:-1" and "1:x" give level 0,
                // and "1:9" and "1:-2" leave the cell empty.
                if (*level < -1 || *level > maxLevel) continue;
                e.level = *level == -1 ? 0 : *level;
            } else if (LooksNumeric(parts[1])) {
                continue;  // a number too large for any level
            }
        }
        out[i] = e;
    }
    return out;
}

std::vector<InventorySaveManager::Entry> InventorySaveManager::ParseFitted(std::string_view text,
                                                                           const Templates& items,
                                                                           int maxLevel) {
    std::vector<Entry> out;
    const auto entries = Split(text, '|');
    for (int k = 0; k < kKinds; ++k) {
        // Level 0 stands unless the entry proves good: "0:2|2:3|2:1" gives levels 2, 0 and 1,
        // because the middle entry names kind 2 in the place of kind 1.
        Entry e{k, 0};
        if (static_cast<std::size_t>(k) < entries.size()) {
            const auto parts = Split(entries[static_cast<std::size_t>(k)], ':');
            const std::optional<int> kind = ReadInt(parts[0]);
            const std::optional<int> level = parts.size() >= 2 ? ReadInt(parts[1]) : std::nullopt;
            // An entry filed under another kind's position would fit the wrong part.
            if (kind && *kind == k && level && *level >= 0 && *level <= maxLevel) e.level = *level;
        }
        if (!items.count(k)) e.kind = -1;  // nothing to fit for a kind without a template
        out.push_back(e);
    }
    return out;
}

void InventorySaveManager::Load(const Templates& items, const std::vector<InventorySlot*>& slots,
                                engine::Transform& itemsParent, Fitted& currentItems, int maxLevel) {
    engine::Scene& scene = itemsParent.gameObject().scene();
    for (int i = itemsParent.childCount() - 1; i >= 0; --i) {
        engine::GameObject& child = itemsParent.GetChild(i)->gameObject();
        child.SetActive(false);  // gone from the board at once, destroyed at the end of the frame
        scene.Destroy(&child);
    }
    // Cells let go of the old parts before new ones arrive, so none keeps a part that is being
    // destroyed.
    for (InventorySlot* s : slots)
        if (s) s->SetItem(nullptr);

    auto clone = [&](int kind) -> InventoryItem* {
        // at() throws for an unknown kind; both parsers have already dropped or marked the kinds
        // without a template.
        engine::GameObject* go = scene.Instantiate(*items.at(kind), &itemsParent);
        return go ? go->GetComponent<InventoryItem>() : nullptr;
    };

    currentItems.clear();
    // Entries hold plain numbers, not views, so they do not depend on the stored text staying
    // alive.
    for (const Entry& e : ParseFitted(Stats::GetParamStr(kFittedKey, kFittedDefault), items, maxLevel)) {
        if (e.kind < 0) continue;
        InventoryItem* item = clone(e.kind);
        if (!item) continue;
        item->gameObject().SetActive(false);
        item->SelectLevel(e.level, true);
        currentItems[e.kind] = item;
    }

    const auto board =
        ParseBoard(Stats::GetParamStr(kBoardKey, ""), static_cast<int>(slots.size()), items, maxLevel);
    // ParseBoard returns one entry per cell, so i is valid in both lists.
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (!board[i] || !slots[i]) continue;
        InventoryItem* item = clone(board[i]->kind);
        if (!item) continue;
        item->transform().position(slots[i]->transform().position());
        slots[i]->SetItem(item);
        // The level is set on the finished clone, because the part's Awake selects level 0 and
        // fills the model list that SelectLevel clamps to.
        item->SelectLevel(board[i]->level, true);
    }
}

}  // namespace Davizuz::Merge
