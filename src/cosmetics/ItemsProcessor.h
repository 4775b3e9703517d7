#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cosmetics/ItemType.h"

namespace engine {
struct Template;
}

namespace AdditionalOffer {

// The unlock rules of one kind of skin: reads and writes that kind's unlocked and offered
// masks, picks the locked item the next offer shows, and unlocks and wears it. Everything
// lasting lives in the profile, under the kind's name.
class ItemsProcessor {
public:
    virtual ~ItemsProcessor() = default;

    // A new processor of the type's class; an unknown type logs the error and gives none.
    static std::unique_ptr<ItemsProcessor> GenerateProcessor(ItemType type);

    // The type's unlocked mask as stored.
    virtual std::string ShopMask() const = 0;
    virtual void ShopMask(const std::string& value) = 0;
    // The type's catalogue of templates; masks are read with its length.
    virtual const std::vector<const engine::Template*>& Prefabs() const = 0;
    virtual ItemType Type() const = 0;
    virtual glm::vec3 Offset() const { return glm::vec3(0); }
    virtual glm::vec3 RotationOffset() const { return glm::vec3(-30, 0, 0); }
    virtual bool IgnoreFirst() const { return true; }
    // Stores the type's skin number and wears item _selectedSkinIndex.
    virtual void ApplyUnlockedSkin() = 0;

    std::string TypeName() const;
    std::string ShowedMask() const;
    void ShowedMask(const std::string& value);
    int ShowedTimes() const;
    void ShowedTimes(int value);
    int ShowedLast() const;
    void ShowedLast(int value);

    // The template of the item the next offer shows; none when nothing is left to offer.
    const engine::Template* GetNext();
    // Chooses the item to offer and returns it (-1: nothing to offer).
    int GetSkinQueueIndex();
    int GetRandomSkinIndex();
    int GetRandomSkinShowedIndex();
    static std::vector<int> GetLockedIndicesRaw(const std::vector<bool>& shopMask);
    std::vector<bool> GetMask() const;
    std::vector<bool> GetMaskShowed() const;
    std::vector<bool> GetMaskRaw(const std::string& mask) const;
    void SetMask(int skinToOpen, std::vector<bool>& shopMask);
    void SetMaskShowed(int skinToOpen, std::vector<bool>& shopMask);
    // Sets position skinToOpen of `mask` (the caller's flags change) and writes them, position 0
    // as "1" when IgnoreFirst. SetMask and SetMaskShowed keep what the stored text holds beyond.
    std::string ToMaskRaw(int skinToOpen, std::vector<bool>& mask) const;
    bool HasLocked() const;
    bool HasLockedShowed() const;
    // The player watched the offer's video: item _selectedSkinIndex is unlocked and worn.
    void UnlockCurrent();

    int _selectedSkinIndex = 0;
    int _skinShowAmount = 2;

private:
    // A random entry of `candidates`, or -1 for none.
    static int Pick(const std::vector<int>& candidates);
};

}  // namespace AdditionalOffer
