/*
 * Holds one language code and one table for the whole program and answers lookups from a map of
 * finished translations. Install and Use each change one of the two and then rebuild that map, so
 * Tr costs a single hash lookup. Labels take another path: Localize walks a transform tree and
 * gives each label whose text is a table key a SimpleLocalization that sets the translation.
 * Neither Install nor Use touches labels already translated.
 */
#include "ui/Localization.h"

#include <cctype>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "ui/SimpleLocalization.h"

namespace {
struct State {
    Localization::Table table;
    std::string code = "EN";
    // English -> the text in the language in use, rebuilt when either changes.
    std::unordered_map<std::string, std::string> current;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
State& S() {
    static State s;
    return s;
}

void Rebuild() {
    State& s = S();
    s.current.clear();
    for (const auto& [english, entries] : s.table) {
        std::string t = SimpleLocalization::FindTranslate(entries, s.code);
        // A text with no usable entry for the code stays out of the map, which is how Tr comes to
        // return the English.
        if (!t.empty()) s.current.emplace(english, std::move(t));
    }
}

int Localize(engine::Transform& t, const std::string& code) {
    int n = 0;
    if (auto* label = t.gameObject().GetComponent<engine::Text>()) {
        // The label's present text is the key, so the pass must run while it is still English. The
        // count takes in each label the table knows, even when no entry fits the code and the text
        // stays as it was.
        if (const auto* entries = Localization::Entries(label->text())) {
            auto* loc = t.gameObject().GetComponent<SimpleLocalization>();
            if (!loc) loc = t.gameObject().AddComponent<SimpleLocalization>();
            loc->m_locs = *entries;
            loc->SetLocal(code);
            ++n;
        }
    }
    for (int i = 0; i < t.childCount(); ++i) n += Localize(*t.GetChild(i), code);
    return n;
}
}  // namespace

void Localization::Install(Table table) {
    S().table = std::move(table);
    Rebuild();
}

const Localization::Table& Localization::table() {
    return S().table;
}

const std::string& Localization::Code() {
    return S().code;
}

void Localization::Use(const std::string& code) {
    S().code = code;
    Rebuild();
}

std::string Localization::CodeFor(engine::SystemLanguage language) {
    using L = engine::SystemLanguage;
    switch (language) {
        case L::Arabic:
        case L::Hebrew:
        case L::Thai:
        case L::Chinese:
        case L::ChineseSimplified:
        case L::ChineseTraditional:
        case L::Japanese:
        case L::Korean:
            return "EN";
        default:
            return SimpleLocalization::Get2LetterISOCode(language);
    }
}

engine::SystemLanguage Localization::LanguageOfCode(std::string_view code) {
    // The game's own codes first ("UA", "BY", "IW", "zh-Hant"), then the locale forms.
    for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const auto lang = static_cast<engine::SystemLanguage>(i);
        const std::string own = SimpleLocalization::Get2LetterISOCode(lang);
        // Equal length is required before the letters are compared without regard to case: "ru"
        // finds "RU", while "pt_BR" matches no code here and goes on to the locale parser.
        if (own.size() != code.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < own.size() && same; ++k)
            same = std::toupper(static_cast<unsigned char>(own[k])) ==
                   std::toupper(static_cast<unsigned char>(code[k]));
        if (same) return lang;
    }
    return engine::DeviceInfo::LanguageFromLocale(code);
}

std::string Localization::Tr(const std::string& english) {
    const State& s = S();
    const auto it = s.current.find(english);
    return it == s.current.end() ? english : it->second;
}

std::string Localization::Format(const std::string& english, long long number) {
    return Format(english, std::to_string(number));
}

std::string Localization::Format(const std::string& english, const std::string& value) {
    std::string t = Tr(english);
    // The search resumes behind the inserted value, so an "@" inside the value is not replaced
    // again. "LEVEL @" with 12 has its mark at 6, becomes "LEVEL 12", and the next search starts
    // at 8.
    for (std::size_t at = t.find('@'); at != std::string::npos; at = t.find('@', at + value.size()))
        t.replace(at, 1, value);
    return t;
}

// The pointer leads into the table itself and must not be kept across an Install.
const std::vector<std::string>* Localization::Entries(const std::string& english) {
    const State& s = S();
    const auto it = s.table.find(english);
    return it == s.table.end() ? nullptr : &it->second;
}

int Localization::LocalizeLabels(engine::Transform& root) {
    return Localize(root, Code());
}

int Localization::LocalizeLabels(engine::Scene& scene) {
    int n = 0;
    // A copy: adding components does not add roots, but stay safe against it.
    const std::vector<engine::Transform*> roots = scene.roots();
    for (engine::Transform* t : roots)
        if (t) n += Localize(*t, Code());
    return n;
}
