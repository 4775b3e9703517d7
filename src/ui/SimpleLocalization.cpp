/*
 * Turns device languages into codes and picks a label's translation out of its entries. The static
 * lookup serves both a single label here and Localization, which runs it over its whole table.
 * SetLocal marks the label as handled even when no entry fits, so a later Start leaves it alone.
 */
#include "ui/SimpleLocalization.h"

#include <array>
#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/Localization.h"

namespace {
// Codes by device language, in the order of its enumeration.
constexpr std::array<std::string_view, 42> kCodes = {
    "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO",    "FI",
    "FR", "DE", "EL", "IW", "HU", "IS", "IN", "IT", "JA", "KO", "LV", "LT", "NO",    "PL",
    "PT", "RO", "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UA", "VI", "zh-CN", "zh-Hant",
};
}  // namespace

std::string SimpleLocalization::Get2LetterISOCode(engine::SystemLanguage lang) {
    // A negative value would become a huge index and so end at "EN" as well.
    const auto i = static_cast<std::size_t>(lang);
    return std::string(i < kCodes.size() ? kCodes[i] : "EN");
}

std::string SimpleLocalization::FindTranslate(const std::vector<std::string>& locs, std::string_view loc) {
    for (const std::string& entry : locs) {
        // In "RU:ПОЛЕТЕЛИ" the colon is at 2, the key is "RU" and the text begins right after it.
        // A bare "RU:" is passed over, so a later entry with the same code can still match.
        const std::size_t colon = entry.find(':', 2);
        if (colon == std::string::npos || colon + 1 >= entry.size()) continue;
        std::string key = entry.substr(0, colon);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Upper-cased keys against the code as it is: "zh-CN" and "zh-Hant" match nothing.
        if (key == loc) return entry.substr(colon + 1);
    }
    return "";
}

std::string SimpleLocalization::FindTranslate(const std::string& loc) const {
    return FindTranslate(m_locs, loc);
}

void SimpleLocalization::SetLocal(const std::string& loc) {
    _applied = true;
    const std::string t = FindTranslate(loc);
    if (t.empty()) return;
    if (auto* label = GetComponent<engine::Text>()) label->text(t);
}

void SimpleLocalization::Start() {
    if (!_applied) SetLocal(Localization::Code());
}
