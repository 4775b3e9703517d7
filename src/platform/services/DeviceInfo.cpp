/*
 * Answers questions about the machine: its language, screen size, model and name. The language
 * comes from environment variables through DetectLanguage() and LanguageFromLocale(), and is
 * cached in static members unless the setter has fixed it first. Model and name come from small
 * system files read by ReadLine(), with uname() and then a constant as fallbacks, and are each
 * read once per process.
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace engine {
namespace {

// Indexed by the numeric value of SystemLanguage, so the order must match the enum exactly:
// English is 10 and stands eleventh. A new language needs its entry at the same position here and
// a larger array size.
constexpr std::array<std::string_view, 43> kNames = {"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Unknown"};

using L = SystemLanguage;
// ISO 639-1 codes, with the old ones (iw, in) some systems still use.
constexpr std::pair<std::string_view, SystemLanguage> kCodes[] = {
    {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
    {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},
    {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
    {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},        {"el", L::Greek},
    {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
    {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
    {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"no", L::Norwegian},
    {"nb", L::Norwegian},     {"nn", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},
    {"ro", L::Romanian},      {"ru", L::Russian},       {"sh", L::SerboCroatian}, {"sr", L::SerboCroatian},
    {"hr", L::SerboCroatian}, {"bs", L::SerboCroatian}, {"sk", L::Slovak},        {"sl", L::Slovenian},
    {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},
    {"uk", L::Ukrainian},     {"vi", L::Vietnamese},    {"zh", L::Chinese},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower() is undefined for negative values other than EOF, so a plain char goes through
    // unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// First line of a small text file, trimmed of whitespace and control characters.
std::string ReadLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    // A missing, unreadable or empty file gives an empty string, which the callers take as the
    // sign to try their next source.
    if (!in || !std::getline(in, line)) return "";
    std::string clean;
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean.push_back(c);
    // Only spaces are left to trim, since tabs and carriage returns were dropped above. For "  ab
    // " b is 2 and the last non-space is at 3, so two characters are kept.
    const auto b = clean.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    clean = clean.substr(b, clean.find_last_not_of(' ') - b + 1);
    if (clean.size() > 80) clean.resize(80);
    return clean;
}

}  // namespace

std::string_view DeviceInfo::LanguageName(SystemLanguage language) {
    // A negative value turns into a huge index here, so the single bound check covers both ends of
    // the range.
    const auto i = static_cast<std::size_t>(language);
    return i < kNames.size() ? kNames[i] : "Unknown";
}

SystemLanguage DeviceInfo::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], also "language-Territory" as some tools write.
    const std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    // The codeset is already cut off, so "C.UTF-8" arrives here as "C".
    if (base == "C" || base == "POSIX") return L::English;
    const std::size_t sep = base.find_first_of("_-");
    // For "pt_BR.UTF-8" the base is "pt_BR" and sep is 2, giving "pt" and "br". Without a
    // separator the whole base is the language and the region is empty.
    const std::string lang = Lower(base.substr(0, sep));
    const std::string region = sep == std::string_view::npos ? "" : Lower(base.substr(sep + 1));
    // Chinese is the one language where the region matters, as it selects the script. It has to be
    // handled before the table, which knows only the language code; a bare "zh" stays plain
    // Chinese.
    if (lang == "zh") {
        if (region == "cn" || region == "sg" || region == "hans") return L::ChineseSimplified;
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
            return L::ChineseTraditional;
        return L::Chinese;
    }
    for (const auto& [code, language] : kCodes)
        if (code == lang) return language;
    return L::Unknown;
}

SystemLanguage DeviceInfo::DetectLanguage(const Environment& getenv) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty function is allowed and behaves like an environment with nothing set.
        const char* value = getenv ? getenv(name) : nullptr;
        if (!value || !*value) continue;
        // LANGUAGE is a list of preferences ("de:en"); the first one counts.
        const std::string_view v(value);
        // The first variable that is not empty decides, even if its value is not recognised:
        // LANGUAGE=xx with LANG=de_DE gives Unknown, not German.
        return LanguageFromLocale(v.substr(0, v.find(':')));
    }
    return L::Unknown;
}

SystemLanguage DeviceInfo::systemLanguage() {
    // The separate flag is needed because Unknown is also a valid result: without it, a failed
    // detection would be repeated at every call. Later changes to the environment are not noticed.
    if (!languageSet_) {
        language_ = DetectLanguage([](const char* n) { return static_cast<const char*>(std::getenv(n)); });
        languageSet_ = true;
    }
    return language_;
}

void DeviceInfo::systemLanguage(SystemLanguage language) {
    language_ = language;
    // Marks the value as final, so a later read does not replace it with the detected one, even
    // when Unknown was set.
    languageSet_ = true;
}

void DeviceInfo::screenSize(int width, int height) {
    // Negative sizes are stored as 0.
    screenWidth_ = std::max(0, width);
    screenHeight_ = std::max(0, height);
}

std::string DeviceInfo::ReadModel(const std::string& root) {
    const std::string dmi = root + "/sys/devices/virtual/dmi/id/";
    const std::string vendor = ReadLine(dmi + "sys_vendor");
    const std::string product = ReadLine(dmi + "product_name");
    if (!product.empty()) {
        // Some product names already begin with the vendor, in any letter case: "ACME" and "Acme
        // Book" give "Acme Book", not "ACME Acme Book".
        if (vendor.empty() || Lower(product).starts_with(Lower(vendor))) return product;
        return vendor + " " + product;
    }
    if (!vendor.empty()) return vendor;
    // Asks the running kernel and ignores root, so an empty fake tree yields the real machine's
    // values. ReadName() falls back the same way.
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
    return "unknown";
}

std::string DeviceInfo::ReadName(const std::string& root) {
    std::string name = ReadLine(root + "/etc/hostname");
    if (!name.empty()) return name;
    utsname u{};
    // uname() can succeed with an empty node name, which must not be returned as the device name.
    if (uname(&u) == 0 && u.nodename[0]) return u.nodename;
    return "localhost";
}

const std::string& DeviceInfo::deviceModel() {
    // Initialised once, at the first call, so the returned reference stays valid and the files are
    // not read again.
    static const std::string model = ReadModel("");
    return model;
}

const std::string& DeviceInfo::deviceName() {
    static const std::string name = ReadName("");
    return name;
}

}  // namespace engine
