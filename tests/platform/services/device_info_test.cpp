/*
 * Checks how the system language, device model, device name, build flag and screen size are worked
 * out. Language detection is tested in two layers: a table maps single locale strings to
 * languages, and a second test decides which environment variable supplies the string. Model and
 * name are read below a root directory passed as an argument, so a temporary tree can replace the
 * real system files. The remaining values are process-wide settings written and read through
 * overloads of the same name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/services/DeviceInfo.h"

namespace engine {
namespace {

using L = SystemLanguage;

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
};
class LocaleMapping : public ::testing::TestWithParam<LocaleCase> {};

// The message prints the language by name, because a bare enumeration number would say little on a
// failure.
TEST_P(LocaleMapping, GivesTheLanguage) {
    EXPECT_EQ(DeviceInfo::LanguageFromLocale(GetParam().locale), GetParam().language)
        << GetParam().locale << " gave "
        << DeviceInfo::LanguageName(DeviceInfo::LanguageFromLocale(GetParam().locale));
}

// The text after '.' or '@' does not affect the result, '-' works like '_', and the case of the
// letters is ignored (FR_fr). Chinese depends on the region: CN and SG give Simplified, TW and HK
// give Traditional, and a bare zh stays plain Chinese. Several codes may share one language, such
// as he and iw, or sr and hr. An empty string is Unknown, whereas C and POSIX count as English.
INSTANTIATE_TEST_SUITE_P(
    Table, LocaleMapping,
    ::testing::Values(
        LocaleCase{"ru_RU.UTF-8", L::Russian}, LocaleCase{"en_US", L::English},
        LocaleCase{"en_GB.UTF-8@euro", L::English}, LocaleCase{"C", L::English},
        LocaleCase{"C.UTF-8", L::English}, LocaleCase{"POSIX", L::English}, LocaleCase{"", L::Unknown},
        LocaleCase{"xx_YY", L::Unknown}, LocaleCase{"de_DE.UTF-8", L::German},
        LocaleCase{"uk_UA.UTF-8", L::Ukrainian}, LocaleCase{"be_BY", L::Belarusian},
        LocaleCase{"pt_BR.UTF-8", L::Portuguese}, LocaleCase{"es-ES", L::Spanish},
        LocaleCase{"FR_fr", L::French}, LocaleCase{"zh_CN.UTF-8", L::ChineseSimplified},
        LocaleCase{"zh_SG", L::ChineseSimplified}, LocaleCase{"zh_TW.Big5", L::ChineseTraditional},
        LocaleCase{"zh_HK", L::ChineseTraditional}, LocaleCase{"zh", L::Chinese},
        LocaleCase{"nb_NO.UTF-8", L::Norwegian}, LocaleCase{"nn_NO", L::Norwegian},
        LocaleCase{"he_IL", L::Hebrew}, LocaleCase{"iw_IL", L::Hebrew}, LocaleCase{"id_ID", L::Indonesian},
        LocaleCase{"sr_RS@latin", L::SerboCroatian}, LocaleCase{"hr_HR", L::SerboCroatian},
        LocaleCase{"eu_ES", L::Basque}, LocaleCase{"fo_FO", L::Faroese}, LocaleCase{"af_ZA", L::Afrikaans},
        LocaleCase{"vi_VN", L::Vietnamese}, LocaleCase{"ja_JP.eucJP", L::Japanese}));

// Pins sample values across the range, so an enumerator inserted in the middle is noticed: one
// added before Russian would move it from 30 to 31.
TEST(DeviceInfo, EnumerationKeepsItsNumbering) {
    EXPECT_EQ(static_cast<int>(L::Afrikaans), 0);
    EXPECT_EQ(static_cast<int>(L::English), 10);
    EXPECT_EQ(static_cast<int>(L::Russian), 30);
    EXPECT_EQ(static_cast<int>(L::Ukrainian), 38);
    EXPECT_EQ(static_cast<int>(L::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(L::Unknown), 42);
    EXPECT_EQ(DeviceInfo::LanguageName(L::SerboCroatian), "SerboCroatian");
    // A number outside the enumeration must still give a usable name.
    EXPECT_EQ(DeviceInfo::LanguageName(static_cast<L>(99)), "Unknown");
}

TEST(DeviceInfo, LocaleVariablesAreReadInPosixOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        SystemLanguage expected;
    };
    // The order is LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and an empty variable counts as unset: in
    // the second case the empty LC_ALL lets fr_FR win. LANGUAGE may hold a list, of which "pl:en"
    // yields its first entry, Polish.
    const Case cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU.UTF-8"}}, L::German},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU.UTF-8"}}, L::French},
        {{{"LANG", "ru_RU.UTF-8"}}, L::Russian},
        {{{"LANG", "C"}}, L::English},
        {{{"LANG", "POSIX"}}, L::English},
        {{{"LANGUAGE", "pl:en"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, L::Polish},
        {{{"LANGUAGE", "tr_TR"}, {"LANG", "C"}}, L::Turkish},
        {{{"LANGUAGE", ""}, {"LC_MESSAGES", "uk_UA.UTF-8"}, {"LANG", "en_US"}}, L::Ukrainian},
        {{}, L::Unknown},
    };
    for (const Case& c : cases) {
        // Behaves like getenv: null for an unset name, an empty string for one set to nothing. The
        // returned pointer refers into c.env, which outlives the call.
        const auto get = [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DeviceInfo::DetectLanguage(get), c.expected);
    }
}

TEST(DeviceInfo, AnExplicitLanguageWins) {
    DeviceInfo::systemLanguage(L::Russian);
    EXPECT_EQ(DeviceInfo::systemLanguage(), L::Russian);
}

struct FakeRoot : ::testing::Test {
    // One tree per test: ctest runs the tests of this file in parallel processes.
    std::filesystem::path root =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("device_root_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::remove_all(root); }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The path must be relative: joining an absolute one with operator/ would discard root and
    // write outside the temporary tree.
    void Write(const std::string& rel, const std::string& text) {
        const auto p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

TEST_F(FakeRoot, ModelAndNameComeFromTheSystemFiles) {
    Write("sys/devices/virtual/dmi/id/sys_vendor", "ACME\n");
    // The padding and the line ending must both go, leaving "Rocket Book 14" to be joined to the
    // vendor with one space.
    Write("sys/devices/virtual/dmi/id/product_name", "  Rocket Book 14\r\n");
    Write("etc/hostname", "garage-pc\n");
    EXPECT_EQ(DeviceInfo::ReadModel(root.string()), "ACME Rocket Book 14");
    EXPECT_EQ(DeviceInfo::ReadName(root.string()), "garage-pc");
    Write("sys/devices/virtual/dmi/id/product_name", "ACME Rocket Book 14\n");
    EXPECT_EQ(DeviceInfo::ReadModel(root.string()), "ACME Rocket Book 14") << "vendor not repeated";
}

TEST_F(FakeRoot, MissingFilesFallBackToTheKernelsAnswers) {
    // The root exists but is empty, so neither the vendor, the product nor the host name can be
    // read from it.
    std::filesystem::create_directories(root);
    const std::string model = DeviceInfo::ReadModel(root.string());
    EXPECT_TRUE(model.starts_with("Linux ")) << model;
    EXPECT_FALSE(DeviceInfo::ReadName(root.string()).empty());
    // These two calls take no root and describe the machine running the test, so the checks cannot
    // expect exact text.
    EXPECT_FALSE(DeviceInfo::deviceModel().empty());
    EXPECT_EQ(DeviceInfo::deviceName().find('\n'), std::string::npos);
}

TEST(DeviceInfo, BuildFlagsAndScreen) {
    EXPECT_FALSE(DeviceInfo::isEditor());
    DeviceInfo::isDevelopmentBuild(true);
    EXPECT_TRUE(DeviceInfo::isDevelopmentBuild());
    // The flag is shared by the whole process, so it is put back to false.
    DeviceInfo::isDevelopmentBuild(false);
    DeviceInfo::screenSize(1080, 1920);
    EXPECT_EQ(DeviceInfo::screenWidth(), 1080);
    EXPECT_EQ(DeviceInfo::screenHeight(), 1920);
    DeviceInfo::screenSize(-5, 10);
    // A negative width is clamped to zero rather than stored.
    EXPECT_EQ(DeviceInfo::screenWidth(), 0);
}

}  // namespace
}  // namespace engine
