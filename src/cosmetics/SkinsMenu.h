#pragma once
#include <string>
#include <vector>

// The unlock mask of the new character skins (new skin i is character skin 13 + i).
class SkinsMenu {
public:
    static std::vector<bool> GetMaskNewSkins();
    static std::vector<bool> GetMaskNewSkinsRaw(const std::string& mask);
    // Sets position skinToOpen of the flags (the caller's change) and stores them.
    static void SetMaskNewSkins(int skinToOpen, std::vector<bool>& shopMask);
    static std::string SetMaskNewSkinsRaw(int skinToOpen, std::vector<bool>& shopMask);
    static std::vector<int> GetLockedNewSkinsIndex();
    static std::vector<int> GetLockedNewSkinsIndexRaw(const std::vector<bool>& shopMask);
    static bool HasLocked();
};
