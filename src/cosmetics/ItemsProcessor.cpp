/*
 * Runs the rotation of cosmetic offers: it picks a locked item, offers it up to _skinShowAmount
 * times, moves on to another, and unlocks the one on offer on request. GetNext calls
 * GetSkinQueueIndex, which reads two masks, a count and the last index from the profile and leaves
 * its choice in _selectedSkinIndex. UnlockCurrent later acts on that field, so both calls must go
 * to the same object. Subclasses supply the shop mask, the catalogue and the way a skin is worn.
 */
#include "cosmetics/ItemsProcessor.h"

#include "cosmetics/ItemsBikeProcessor.h"
#include "cosmetics/ItemsJetpackProcessor.h"
#include "cosmetics/ItemsSkinProcessor.h"
#include "cosmetics/SkinMask.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"

namespace AdditionalOffer {
namespace {
constexpr const char* kNoProcessor =
    "Processor for this Items Type do not exists. Please, create new class for it and add to this generator.";

}  // namespace

std::unique_ptr<ItemsProcessor> ItemsProcessor::GenerateProcessor(ItemType type) {
    switch (type) {
        case ItemType::Jetpack:
            return std::make_unique<ItemsJetpackProcessor>();
        case ItemType::Skin:
            return std::make_unique<ItemsSkinProcessor>();
        case ItemType::Bike:
            return std::make_unique<ItemsBikeProcessor>();
    }
    engine::Log::Error(kNoProcessor);
    return nullptr;
}

// The name is the prefix of the stored keys, for example Bike_showed_times, so changing one of
// these texts cuts the kind off from progress saved under the old key.
std::string ItemsProcessor::TypeName() const {
    switch (Type()) {
        case ItemType::Jetpack:
            return "Jetpack";
        case ItemType::Skin:
            return "Skin";
        case ItemType::Bike:
            return "Bike";
    }
    return "Unknown";
}

std::string ItemsProcessor::ShowedMask() const {
    return Stats::GetParamStr(TypeName() + "_showed", "0");
}
void ItemsProcessor::ShowedMask(const std::string& value) {
    Stats::SetParam(TypeName() + "_showed", value);
}
int ItemsProcessor::ShowedTimes() const {
    return Stats::GetParamInt(TypeName() + "_showed_times", 0);
}
void ItemsProcessor::ShowedTimes(int value) {
    Stats::SetParam(TypeName() + "_showed_times", value);
}
int ItemsProcessor::ShowedLast() const {
    return Stats::GetParamInt(TypeName() + "_showed_last", 0);
}
void ItemsProcessor::ShowedLast(int value) {
    Stats::SetParam(TypeName() + "_showed_last", value);
}

std::vector<int> ItemsProcessor::GetLockedIndicesRaw(const std::vector<bool>& shopMask) {
    return SkinMask::Locked(shopMask);
}

std::vector<bool> ItemsProcessor::GetMaskRaw(const std::string& mask) const {
    return SkinMask::Read(mask, static_cast<int>(Prefabs().size()));
}
std::vector<bool> ItemsProcessor::GetMask() const {
    return GetMaskRaw(ShopMask());
}
std::vector<bool> ItemsProcessor::GetMaskShowed() const {
    return GetMaskRaw(ShowedMask());
}

std::string ItemsProcessor::ToMaskRaw(int skinToOpen, std::vector<bool>& mask) const {
    if (skinToOpen >= 0 && skinToOpen < static_cast<int>(mask.size()))
        mask[static_cast<std::size_t>(skinToOpen)] = true;
    return SkinMask::Write(mask, IgnoreFirst(), {});
}

// ToMaskRaw is called here for its change to shopMask, and its text is dropped; the text stored
// comes from the second Write, which is also given the current mask. An index outside the flags
// changes none of them.
void ItemsProcessor::SetMask(int skinToOpen, std::vector<bool>& shopMask) {
    ToMaskRaw(skinToOpen, shopMask);
    ShopMask(SkinMask::Write(shopMask, IgnoreFirst(), ShopMask()));
}
void ItemsProcessor::SetMaskShowed(int skinToOpen, std::vector<bool>& shopMask) {
    ToMaskRaw(skinToOpen, shopMask);
    ShowedMask(SkinMask::Write(shopMask, IgnoreFirst(), ShowedMask()));
}

bool ItemsProcessor::HasLocked() const {
    return !SkinMask::Locked(GetMask()).empty();
}
bool ItemsProcessor::HasLockedShowed() const {
    return !SkinMask::Locked(GetMaskShowed()).empty();
}

int ItemsProcessor::Pick(const std::vector<int>& candidates) {
    if (candidates.empty()) return -1;
    // Range must exclude its upper end: three candidates give Range(0, 3), and an index of 3 would
    // be past the last entry.
    return candidates[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

int ItemsProcessor::GetRandomSkinIndex() {
    return Pick(SkinMask::Locked(GetMask()));
}

int ItemsProcessor::GetRandomSkinShowedIndex() {
    // Not yet offered in this round, and still locked: an item bought in the shop meanwhile
    // is never offered.
    const std::vector<bool> unlocked = GetMask();
    std::vector<int> candidates;
    // Both masks are read with the length of Prefabs(), so an index taken from one fits the other.
    for (int i : SkinMask::Locked(GetMaskShowed()))
        if (!unlocked[static_cast<std::size_t>(i)]) candidates.push_back(i);
    return Pick(candidates);
}

// A call that finds an item counts as a showing and is saved, so call this once per offer. With
// items 1 and 2 locked and a show amount of 2, the results may be 1, 1, 2, 2, after which a new
// round starts.
int ItemsProcessor::GetSkinQueueIndex() {
    engine::PlayerPrefs::Atomic together;
    const int count = static_cast<int>(Prefabs().size());
    const std::vector<bool> unlocked = GetMask();
    auto stillLocked = [&](int i) { return i >= 0 && i < count && !unlocked[static_cast<std::size_t>(i)]; };
    const int times = std::max(0, ShowedTimes());
    _selectedSkinIndex = -1;
    if (times == 0) {
        _selectedSkinIndex = GetRandomSkinIndex();
        if (_selectedSkinIndex < 0) return -1;
        ShowedTimes(1);
        ShowedLast(_selectedSkinIndex);
        return _selectedSkinIndex;
    }
    const int last = ShowedLast();
    if (times < _skinShowAmount && stillLocked(last)) {
        // The same item again, for its second showing.
        _selectedSkinIndex = last;
        ShowedTimes(times + 1);
        return _selectedSkinIndex;
    }
    // Close the last item's turn and draw the next one.
    std::vector<bool> showed = GetMaskShowed();
    // The closed item is marked before the draw, which keeps it out of the candidates. A stored
    // index outside the present catalogue is not marked.
    if (last >= 0 && last < count) SetMaskShowed(last, showed);
    _selectedSkinIndex = GetRandomSkinShowedIndex();
    if (_selectedSkinIndex < 0) {
        // Every locked item has had its turn: a new round over the still-locked ones.
        ShowedMask(ShopMask());
        // Copying the unlocked mask drops the offered marks of items still locked, so this draw
        // can find them again, the one just closed included. A -1 now means that nothing is left
        // to unlock.
        _selectedSkinIndex = GetRandomSkinShowedIndex();
    }
    if (_selectedSkinIndex < 0) return -1;
    ShowedTimes(1);
    ShowedLast(_selectedSkinIndex);
    return _selectedSkinIndex;
}

const engine::Template* ItemsProcessor::GetNext() {
    const int index = GetSkinQueueIndex();
    if (index < 0 || index >= static_cast<int>(Prefabs().size())) return nullptr;
    return Prefabs()[static_cast<std::size_t>(index)];
}

// GetSkinQueueIndex must have chosen an item on this object first: _selectedSkinIndex starts at 0,
// which is a valid index as soon as the catalogue has an entry.
void ItemsProcessor::UnlockCurrent() {
    const int index = _selectedSkinIndex;
    if (index < 0 || index >= static_cast<int>(Prefabs().size())) return;
    // The offered and unlocked masks, the showing count and the skin worn land together.
    engine::PlayerPrefs::Atomic together;
    std::vector<bool> showed = GetMaskShowed();
    SetMaskShowed(index, showed);
    // A full count makes the next GetSkinQueueIndex go on to another item instead of repeating
    // this one.
    ShowedTimes(_skinShowAmount);
    std::vector<bool> shop = GetMask();
    SetMask(index, shop);
    ApplyUnlockedSkin();
}

}  // namespace AdditionalOffer
