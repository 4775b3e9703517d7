#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/services/DeviceInfo.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

// The game in the player's language. The table maps each English text of the game to its
// "CODE:translation" entries (the form SimpleLocalization keeps on a label).
//
// Two ways in, for every window:
//   - a label whose text is fixed when the layout builds it is translated by the scene-start
//     pass, LocalizeLabels (run once over the whole UI after it is built; call it again on a
//     tree built or cloned later);
//   - a text set by code goes through Tr at the moment it is set, numbers filled in after:
//       label->text(Localization::Tr("NEW BEST"));
//       label->text(Localization::Format("LEVEL @", level));
class Localization {
public:
    using Table = std::unordered_map<std::string, std::vector<std::string>>;

    // The table of the scene (replaces the one before).
    static void Install(Table table);
    static const Table& table();

    // The language code in use ("EN" until one is chosen).
    static const std::string& Code();
    static void Use(const std::string& code);
    // The code for a device language: that of the code table, except English for the languages
    // whose script the game's font does not draw (Arabic, Hebrew, Thai, Chinese, Japanese,
    // Korean).
    static std::string CodeFor(engine::SystemLanguage language);
    // The language code of a --lang value ("ru", "DE", "pt_BR", "zh-CN"), or Unknown.
    static engine::SystemLanguage LanguageOfCode(std::string_view code);

    // The translation of an English text in the language in use, or the text itself.
    static std::string Tr(const std::string& english);
    // Tr, then every "@" replaced by the number (or by an already formatted value).
    static std::string Format(const std::string& english, long long number);
    static std::string Format(const std::string& english, const std::string& value);
    // The entries of an English text, or nullptr when the table has none.
    static const std::vector<std::string>* Entries(const std::string& english);

    // The scene-start pass: every label under `root` (inactive ones too) whose text the table
    // knows gets a SimpleLocalization with that text's entries, applied at once. Returns how
    // many labels it translated.
    static int LocalizeLabels(engine::Transform& root);
    static int LocalizeLabels(engine::Scene& scene);
};
