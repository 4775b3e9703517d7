/*
 * Keeps the replaceable service identifiers and refuses text of the wrong shape. One table ties
 * each JSON key to the static string it sets, its built-in text, a check and the wording for a
 * warning. Load puts the built-in values back first and then walks the document's keys, so a
 * second call inherits nothing from an earlier file. An entry that fails its check leaves only its
 * own field at the built-in value, and the other entries still apply. The fields are plain static
 * strings with no lock, so Load has to finish before another thread reads them.
 */
#include "services/CoreConfig.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace {

// The length must match exactly, so a key pasted with a trailing space or newline is refused
// before its characters are looked at.
bool Chars(std::string_view s, std::size_t n, const std::function<bool(char)>& ok) {
    return s.size() == n && std::all_of(s.begin(), s.end(), ok);
}
// Plain range comparisons keep these tests independent of the locale, and unlike std::isdigit they
// are defined for negative char values such as UTF-8 bytes.
bool Digit(char c) {
    return c >= '0' && c <= '9';
}
bool Upper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool Lower(char c) {
    return c >= 'a' && c <= 'z';
}
bool Alnum(char c) {
    return Digit(c) || Upper(c) || Lower(c);
}
bool LowerHex(char c) {
    return Digit(c) || (c >= 'a' && c <= 'f');
}

// Accepts the 8-4-4-4-12 layout in either letter case. The groups put the dashes at 8, 13, 18 and
// 23, and a GUID in braces has 38 characters and is refused.
bool IsGuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = s[i];
        if (dash ? c != '-' : !(LowerHex(c) || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// Reverse-domain application id: two or more dot-separated names of a letter followed by
// letters, digits or '_'.
bool IsAppId(std::string_view s) {
    if (s.empty() || s.size() > 150) return false;
    int parts = 0;
    std::size_t start = 0;
    // The comparison includes s.size() so that a trailing dot is caught: in "a.b." start reaches
    // 4, the size, and the extra round finds an empty name. With < the text would pass with two
    // parts.
    while (start <= s.size()) {
        // After the last dot find returns npos, which min turns into the size. start then becomes
        // size + 1 and the loop ends.
        const std::size_t dot = std::min(s.find('.', start), s.size());
        const std::string_view part = s.substr(start, dot - start);
        if (part.empty() || !(Upper(part[0]) || Lower(part[0]))) return false;
        if (!std::all_of(part.begin(), part.end(), [](char c) { return Alnum(c) || c == '_'; })) return false;
        ++parts;
        start = dot + 1;
    }
    return parts >= 2;
}

// One row of the table. `value` points at the static member to overwrite, and `form` completes the
// warning "<key> must be ...".
struct Field {
    const char* name;
    std::string* value;
    std::string builtIn;
    const char* form;
    std::function<bool(std::string_view)> valid;
};

// Built on the first call and then shared. A new field needs a row here: without one its key is
// reported as unknown and ResetToDefaults does not touch it. `name` is compared exactly, including
// case.
std::vector<Field>& Fields() {
    static std::vector<Field> fields = [] {
        // The length is captured by value because the returned check outlives this call.
        auto upperKey = [](std::size_t n) {
            return
                [n](std::string_view s) { return Chars(s, n, [](char c) { return Upper(c) || Digit(c); }); };
        };
        auto digits = [](std::size_t n) { return [n](std::string_view s) { return Chars(s, n, Digit); }; };
        auto adUnit = [](std::string_view s) { return Chars(s, 16, LowerHex); };
        return std::vector<Field>{
            {"BundleIOS", &CoreConfig::BundleIOS, std::string(CoreConfig::Defaults::BundleIOS),
             "an app id such as org.example.game", IsAppId},
            {"BundleAndroid", &CoreConfig::BundleAndroid, std::string(CoreConfig::Defaults::BundleAndroid),
             "an app id such as org.example.game", IsAppId},
            {"AppID_IOS", &CoreConfig::AppID_IOS, std::string(CoreConfig::Defaults::AppID_IOS), "10 digits",
             digits(10)},
            {"FlurryIOS", &CoreConfig::FlurryIOS, std::string(CoreConfig::Defaults::FlurryIOS),
             "20 capital letters or digits", upperKey(20)},
            {"FlurryAndroid", &CoreConfig::FlurryAndroid, std::string(CoreConfig::Defaults::FlurryAndroid),
             "20 capital letters or digits", upperKey(20)},
            {"AppsFlyerKey", &CoreConfig::AppsFlyerKey, std::string(CoreConfig::Defaults::AppsFlyerKey),
             "22 letters or digits", [](std::string_view s) { return Chars(s, 22, Alnum); }},
            {"TenjinKEY", &CoreConfig::TenjinKEY, std::string(CoreConfig::Defaults::TenjinKEY),
             "32 capital letters or digits", upperKey(32)},
            {"Odeeo_AppKey", &CoreConfig::Odeeo_AppKey, std::string(CoreConfig::Defaults::Odeeo_AppKey),
             "a GUID", IsGuid},
            {"Odeeo_Placement", &CoreConfig::Odeeo_Placement,
             std::string(CoreConfig::Defaults::Odeeo_Placement), "9 digits", digits(9)},
            {"MetricaApiKey", &CoreConfig::MetricaApiKey, std::string(CoreConfig::Defaults::MetricaApiKey),
             "a GUID", IsGuid},
            {"AdSdkKey", &CoreConfig::AdSdkKey, std::string(CoreConfig::Defaults::AdSdkKey),
             "86 letters, digits, '-' or '_'",
             [](std::string_view s) {
                 return Chars(s, 86, [](char c) { return Alnum(c) || c == '-' || c == '_'; });
             }},
            {"RewardedAdUnitId", &CoreConfig::RewardedAdUnitId,
             std::string(CoreConfig::Defaults::RewardedAdUnitId), "16 lower-case hexadecimal digits", adUnit},
            {"InterstitialAdUnitId", &CoreConfig::InterstitialAdUnitId,
             std::string(CoreConfig::Defaults::InterstitialAdUnitId), "16 lower-case hexadecimal digits",
             adUnit},
            {"BannerAdUnitId", &CoreConfig::BannerAdUnitId, std::string(CoreConfig::Defaults::BannerAdUnitId),
             "16 lower-case hexadecimal digits", adUnit},
        };
    }();
    return fields;
}

}  // namespace

void CoreConfig::ResetToDefaults() {
    for (auto& f : Fields()) *f.value = f.builtIn;
}

bool CoreConfig::Load(const std::string& configDir) {
    ResetToDefaults();
    if (configDir.empty()) return true;
    const std::filesystem::path path = std::filesystem::path(configDir) / kFileName;
    std::error_code ec;
    // The error_code overload does not throw. A path that cannot be examined gives false and so
    // counts as no file, which is a success.
    if (!std::filesystem::exists(path, ec)) return true;
    const std::string where = "services config " + path.string() + ": ";
    std::ifstream in(path);
    // With false as the third argument the parser returns a discarded value instead of throwing,
    // and an empty or unreadable file ends up there as well.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning(where + "not a JSON object; the built-in values are used");
        return false;
    }
    bool clean = true;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        auto& fields = Fields();
        auto f =
            std::find_if(fields.begin(), fields.end(), [&](const Field& x) { return it.key() == x.name; });
        if (f == fields.end()) {
            engine::Log::Warning(where + "unknown key \"" + it.key() + "\" is ignored");
            clean = false;
            continue;
        }
        // The type is tested first because get_ref throws on a mismatch. The number 1600000001 for
        // AppID_IOS is therefore refused, while "1600000001" in quotes passes.
        if (!it->is_string() || !f->valid(it->get_ref<const std::string&>())) {
            engine::Log::Warning(where + it.key() + " must be " + f->form + "; the built-in value is used");
            clean = false;
            continue;
        }
        *f->value = it->get<std::string>();
    }
    return clean;
}

// Reads the field at the time of the call, so the link follows the latest Load. With the built-in
// value it ends in "id=org.liftoff.game".
std::string CoreConfig::GetMyURL() {
    // BundleAndroid only ever holds a checked app id (letters, digits, '_' and '.'), so it
    // needs no escaping in the query.
    return "https://play.google.com/store/apps/details?id=" + BundleAndroid;
}
