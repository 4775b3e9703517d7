#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/services/DeviceInfo.h"

// The translations of one text label: entries "CODE:translation" ("RU:ПОЛЕТЕЛИ"). When the
// scene starts the label takes the entry of the player's language; without one it keeps its
// own (English) text.
class SimpleLocalization : public engine::Component {
public:
    std::vector<std::string> m_locs;

    // The code of a device language ("RU", "DE", ...); "EN" for anything beyond the table.
    static std::string Get2LetterISOCode(engine::SystemLanguage lang);
    // The first entry whose code, upper-cased, equals `loc` exactly and that has text after its
    // colon (the first colon at position 2 or later); "" when none does.
    std::string FindTranslate(const std::string& loc) const;
    static std::string FindTranslate(const std::vector<std::string>& locs, std::string_view loc);
    void SetLocal(const std::string& loc);

protected:
    // A label that the scene-start pass did not reach takes its translation here.
    void Start() override;

private:
    bool _applied = false;
};
