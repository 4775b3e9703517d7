#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The device's language, in this fixed order (the values are stored and compared as numbers).
enum class SystemLanguage : std::int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// What the game may ask about the machine it runs on: the system language (from the POSIX
// locale), the screen size in pixels (set by the window or the headless driver), the model and
// name of the device, and the build flags.
class DeviceInfo {
public:
    // Taken from LANGUAGE (its first entry), then LC_ALL, LC_MESSAGES and LANG (the first one
    // set and not empty) at the first call, unless set explicitly.
    static SystemLanguage systemLanguage();
    static void systemLanguage(SystemLanguage language);
    // "ru_RU.UTF-8" -> Russian, "pt_BR" -> Portuguese, "zh_TW" -> ChineseTraditional,
    // "C" / "POSIX" -> English, anything unrecognised or empty -> Unknown.
    static SystemLanguage LanguageFromLocale(std::string_view locale);
    using Environment = std::function<const char*(const char*)>;
    static SystemLanguage DetectLanguage(const Environment& getenv);
    static std::string_view LanguageName(SystemLanguage language);

    static int screenWidth() { return screenWidth_; }
    static int screenHeight() { return screenHeight_; }
    static void screenSize(int width, int height);

    // Read from the system at the first call: the hardware's vendor and product name when the
    // firmware tables are readable, else the kernel and machine ("Linux x86_64"); the host name.
    static const std::string& deviceModel();
    static const std::string& deviceName();
    // The same lookups below another root directory (tests use a fake tree).
    static std::string ReadModel(const std::string& root);
    static std::string ReadName(const std::string& root);

    static bool isDevelopmentBuild() { return developmentBuild_; }
    static void isDevelopmentBuild(bool on) { developmentBuild_ = on; }
    static bool isEditor() { return false; }

private:
    static inline bool languageSet_ = false;
    static inline SystemLanguage language_ = SystemLanguage::Unknown;
    static inline int screenWidth_ = 540;
    static inline int screenHeight_ = 960;
    static inline bool developmentBuild_ = false;
};

}  // namespace engine
