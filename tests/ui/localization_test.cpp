/*
 * Checks translation from the language code up to the drawn label. `SimpleLocalization` maps
 * device languages to codes and picks a "CODE:text" entry for a label; `Localization` holds the
 * current language and looks up English texts in a table, putting numbers in afterwards. The later
 * tests check that table for completeness and glyphs, then start whole worlds to see that the
 * labels are translated and fit their boxes. The current language is static, so the fixture sets
 * it back to English after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "UiWorld.h"
#include "content/Translations.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "profile/BtnAchievements.h"
#include "profile/WndAchievements.h"
#include "profile/WndOfflineMoney.h"
#include "ui/Localization.h"
#include "ui/SimpleLocalization.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"
#include "world/GameUI.h"

namespace {

using L = engine::SystemLanguage;

class Translation : public ::testing::Test {
protected:
    // Without this a test that ends in German or Russian would change the texts the next one
    // expects.
    void TearDown() override { Localization::Use("EN"); }
};

TEST_F(Translation, DeviceLanguagesMapToTheirCodes) {
    // `Unknown` and a value outside the enumeration, such as 99, both give "EN". The simplified
    // and traditional Chinese codes keep their mixed case, which decides the outcome of the lookup
    // tested next.
    const struct {
        L language;
        const char* code;
    } cases[] = {
        {L::Afrikaans, "AF"},       {L::Belarusian, "BY"},
        {L::Chinese, "ZH"},         {L::English, "EN"},
        {L::Hebrew, "IW"},          {L::Indonesian, "IN"},
        {L::Polish, "PL"},          {L::Russian, "RU"},
        {L::Turkish, "TR"},         {L::Ukrainian, "UA"},
        {L::Vietnamese, "VI"},      {L::ChineseSimplified, "zh-CN"},
        {L::Unknown, "EN"},         {L::ChineseTraditional, "zh-Hant"},
        {static_cast<L>(99), "EN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimpleLocalization::Get2LetterISOCode(c.language), c.code)
            << engine::DeviceInfo::LanguageName(c.language);
    }
    // Every value of the enumeration has a code of its own.
    std::set<std::string> codes;
    for (int i = 0; i < static_cast<int>(L::Unknown); ++i)
        codes.insert(SimpleLocalization::Get2LetterISOCode(static_cast<L>(i)));
    // The set drops repeats, so two languages sharing a code would bring the size below 42.
    EXPECT_EQ(codes.size(), 42u);
}

TEST_F(Translation, FindTranslatePicksTheFirstEntryWhoseUpperCasedCodeMatches) {
    // Only the entry's key is upper-cased; the requested code is compared as it stands. For
    // "zh-CN:飞" the key becomes "ZH-CN", which differs from the requested "zh-CN", so nothing is
    // found. An empty result means no translation.
    const struct {
        std::vector<std::string> locs;
        const char* loc;
        const char* found;
    } cases[] = {
        {{"RU:ПОЛЁТ"}, "RU", "ПОЛЁТ"},
        {{"ru:полёт"}, "RU", "полёт"},              // the key is upper-cased
        {{"RU:ПОЛЁТ"}, "ru", ""},                   // the language code is not
        {{"RU:", "RU:ВТОРОЙ"}, "RU", "ВТОРОЙ"},     // nothing after the colon: ignored
        {{"DE:A", "DE:B"}, "DE", "A"},              // the first match wins
        {{"R:X"}, "R", ""},                         // a colon before position 2 is no key
        {{"RUS:X"}, "RU", ""},                      //
        {{"PT-BR:Voo"}, "PT-BR", "Voo"},            //
        {{"zh-CN:飞", "ZH-CN:飞"}, "zh-CN", ""},    // Chinese codes match nothing
        {{"zh-Hant:飛"}, "zh-Hant", ""},            //
        {{"EN:Fly", "FR:Vol"}, "IT", ""},           // no entry for the language
        {{"FR:Note : bien"}, "FR", "Note : bien"},  // later colons belong to the text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SimpleLocalization::FindTranslate(c.locs, c.loc), c.found)
            << c.locs.front() << " / " << c.loc;
    }
}

TEST_F(Translation, SetLocalReplacesTheLabelTextOnlyWithATranslation) {
    engine::Scene scene;
    engine::GameObject* go = scene.CreateGameObject("Label");
    auto* text = go->AddComponent<engine::Text>();
    text->text("NEW BEST");
    auto* loc = go->AddComponent<SimpleLocalization>();
    loc->m_locs = {"RU:НОВЫЙ РЕКОРД", "DE:", "fr:NOUVEAU RECORD"};
    // "DE:" has no text, so the label must keep its English. This runs first, while the English is
    // still there to be kept.
    loc->SetLocal("DE");
    EXPECT_EQ(text->text(), "NEW BEST");
    // The entry is written "fr:" and still matches, since its key is upper-cased.
    loc->SetLocal("FR");
    EXPECT_EQ(text->text(), "NOUVEAU RECORD");
    // The label is French by now and still turns Russian: the text comes from `m_locs`, not from
    // what the label currently shows.
    loc->SetLocal("RU");
    EXPECT_EQ(text->text(), "НОВЫЙ РЕКОРД");
}

TEST_F(Translation, ScriptsWithoutAFontFallBackToEnglishAndLangCodesAreRead) {
    // `CodeFor` is stricter than the plain code mapping: Hebrew has the code "IW" there, but gives
    // "EN" here.
    for (L l : {L::Arabic, L::Hebrew, L::Thai, L::Chinese, L::ChineseSimplified, L::ChineseTraditional,
                L::Japanese, L::Korean, L::Unknown}) {
        EXPECT_EQ(Localization::CodeFor(l), "EN") << engine::DeviceInfo::LanguageName(l);
    }
    EXPECT_EQ(Localization::CodeFor(L::Russian), "RU");
    EXPECT_EQ(Localization::CodeFor(L::Greek), "EL");

    // Codes come in several forms. Case is ignored, "UA" and "uk" both mean Ukrainian, and a
    // locale such as "de_DE.UTF-8" is read by its language part. The "C" locale counts as English,
    // while an unrecognised or empty code gives `Unknown`.
    const struct {
        const char* code;
        L language;
    } codes[] = {{"RU", L::Russian},
                 {"ru", L::Russian},
                 {"UA", L::Ukrainian},
                 {"uk", L::Ukrainian},
                 {"de_DE.UTF-8", L::German},
                 {"pt_BR", L::Portuguese},
                 {"zh-CN", L::ChineseSimplified},
                 {"zh-Hant", L::ChineseTraditional},
                 {"C", L::English},
                 {"xx", L::Unknown},
                 {"", L::Unknown}};
    for (const auto& c : codes) {
        EXPECT_EQ(Localization::LanguageOfCode(c.code), c.language) << c.code;
    }
}

TEST_F(Translation, TextsSetByCodeAreLookedUpAndTheNumbersGoInAfter) {
    content::UseDeviceLanguage();
    // The explicit choice comes after the device language, so the expected German does not depend
    // on the machine running the test.
    Localization::Use("DE");
    EXPECT_EQ(Localization::Tr("NEW BEST"), "NEUER REKORD");
    // A text without a row comes back unchanged, so a missing translation shows as English and not
    // as an empty label.
    EXPECT_EQ(Localization::Tr("no such text"), "no such text");
    // The pattern is looked up with its "@" still in place and 7 is put in afterwards. One row
    // therefore serves every level; looking up "LEVEL 7" would need a row for each number.
    EXPECT_EQ(Localization::Format("LEVEL @\nCOMPLETED!", 7), "LEVEL 7\nGESCHAFFT!");
    EXPECT_EQ(Localization::Format("+ @ DIAMONDS", 200), "+ 200 DIAMANTEN");
    Localization::Use("zh-CN");
    // No entry matches "zh-CN", so the English text is returned.
    EXPECT_EQ(Localization::Tr("NEW BEST"), "NEW BEST");
    Localization::Use("EN");
    EXPECT_EQ(Localization::Format("lvl @", 12), "lvl 12");
}

// Every translation is complete, keeps its placeholders, and the bundled font draws each of
// its characters (Cyrillic, Turkish and Polish letters, guillemets, inverted marks).
TEST_F(Translation, EveryTranslationIsCompleteAndDrawable) {
    const Localization::Table table = content::Translations();
    ASSERT_GT(table.size(), 60u);
    const std::vector<std::string> codes = {"RU", "UA", "DE", "FR", "ES", "PT", "IT", "PL", "TR"};
    engine::Font& bold = engine::Font::Bold();
    engine::Font& regular = engine::Font::Regular();
    ASSERT_TRUE(bold.loaded());
    auto count = [](const std::string& s, char c) { return std::count(s.begin(), s.end(), c); };
    for (const auto& [english, entries] : table) {
        for (const std::string& code : codes) {
            const std::string t = SimpleLocalization::FindTranslate(entries, code);
            // Stops at the first gap, since the checks below need a text to examine.
            ASSERT_FALSE(t.empty()) << code << " for " << english;
            // A lost "@" would drop the number from the shown text, and a changed count of line
            // breaks would alter the number of lines the label was laid out for.
            EXPECT_EQ(count(t, '@'), count(english, '@')) << code << ": " << t;
            EXPECT_EQ(count(t, '\n'), count(english, '\n')) << code << ": " << t;
            // The string is UTF-8, so it is decoded first: a Cyrillic letter takes two bytes but
            // is one code point, and glyphs are looked up by code point. Line breaks are skipped
            // because they need no glyph.
            for (char32_t cp : engine::TextLayout::Decode(t)) {
                if (cp == U'\n') continue;
                // Both weights must have the glyph, as the table does not say which one a label
                // will use.
                EXPECT_TRUE(bold.HasGlyph(cp) && regular.HasGlyph(cp))
                    << code << " U+" << std::hex << static_cast<std::uint32_t>(cp) << " in " << t;
            }
        }
    }
}

// The whole UI in Russian: labels of the layouts, texts set by code and the goal texts.
TEST_F(Translation, TheGameShowsTheDeviceLanguageAndKeepsEnglishForOthers) {
    {
        // The inner scope ends the Russian world before the worlds in other languages are built.
        uitest::UiWorld w;
        Stats::level(5);
        w.Start({.language = L::Russian});
        w.Run(1.5f);
        Stats::MaxFlyDistance(60);  // the first goal of the distance, crossed while playing
        EXPECT_EQ(Localization::Code(), "RU");
        EXPECT_EQ(w.Find<engine::Text>("Canvas/MainMenu/TapToPlay")->text(), "НАЖМИ, ЧТОБЫ ИГРАТЬ");
        // The translated label carries the component, so its text was not simply typed into the
        // layout in Russian.
        EXPECT_NE(w.Object("Canvas/MainMenu/TapToPlay")->GetComponent<SimpleLocalization>(), nullptr);
        EXPECT_EQ(w.hub->m_mainMenu->m_firstJumpDistanceText->text(), "ур. 1");
        WndAchievements* wnd = w.hub->m_wndAchievements.get();
        wnd->Show(true);
        BtnAchievements* distance = wnd->m_btnAchievements.front();
        // The goal of 50 shows that the number is filled into the translated text too.
        EXPECT_EQ(distance->m_txtAchievementGoal->text(), "ПРОЛЕТИ '50' М");
        w.hub->ShowGameOver(60, true);
        EXPECT_EQ(w.hub->m_wndGameOver->m_newRecord->text(), "ЗАДАНИЕ ВЫПОЛНЕНО");
        w.hub->ShowWin(3);
        EXPECT_EQ(w.hub->m_wndGameWin->m_txtComplete->text(), "УРОВЕНЬ 3\nПРОЙДЕН!");
    }
    // Three ways to end in English: a script the font lacks, an unknown language, and Dutch, which
    // is not among the languages the table must cover.
    for (L other : {L::Japanese, L::Unknown, L::Dutch}) {
        uitest::UiWorld w;
        w.Start({.language = other});
        EXPECT_EQ(w.Find<engine::Text>("Canvas/MainMenu/TapToPlay")->text(), "TAP TO PLAY");
    }
}

// A label the layouts give a fixed English text has a translation: a new window's labels
// need their rows in the table.
TEST_F(Translation, EveryFixedLabelOfTheUiHasATranslation) {
    uitest::UiWorld w;
    w.Start();
    // Texts that may stay the same in every language. A new label belongs here only if it needs no
    // translation; otherwise it needs a row in the table.
    const std::set<std::string> untranslated = {"LIFTOFF", "X2", "OK"};
    std::vector<std::string> missing;
    // Calls itself for the children, so it needs a named `std::function` that it can capture by
    // reference; an `auto` lambda cannot refer to itself in its own initializer. It does not ask
    // whether an object is active, so labels of hidden windows are checked as well.
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
        if (auto* text = t.gameObject().GetComponent<engine::Text>()) {
            const std::string& s = text->text();
            const bool words = std::count_if(s.begin(), s.end(), [](char c) {
                                   // The cast is needed because `isalpha` is undefined for
                                   // negative values, which bytes of a UTF-8 character can have
                                   // where `char` is signed. At least two letters are required, so
                                   // a bare number such as "57" is not treated as text.
                                   return std::isalpha(static_cast<unsigned char>(c));
                               }) >= 2;
            // A placeholder of a text the code fills in ("lvl 1") stands for its "@" form.
            const std::string pattern = std::regex_replace(s, std::regex("[0-9]+"), "@");
            if (words && !untranslated.count(s) && !Localization::Entries(s) &&
                !Localization::Entries(pattern))
                missing.push_back(t.gameObject().name() + ": " + s);
        }
        for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i));
    };
    walk(w.hub->transform());
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// Each screen shown in each language keeps every label inside its box (a long translation
// shrinks rather than overflowing or cutting a word).
TEST_F(Translation, EveryScreenFitsItsLabelsInEveryLanguage) {
    const L languages[] = {L::English, L::Russian,    L::Ukrainian, L::German, L::French,
                           L::Spanish, L::Portuguese, L::Italian,   L::Polish, L::Turkish};
    for (L language : languages) {
        uitest::UiWorld w;
        Stats::level(8);
        Stats::AchivEnable(1);
        w.Start({.language = language});
        w.Run(1.5f);
        UIProc& hub = *w.hub;
        // `show` opens the screen and `root` is the object whose labels are examined. The roots
        // are read while the array is built, so the windows must already exist then, even if
        // hidden.
        struct Screen {
            const char* name;
            std::function<void()> show;
            engine::GameObject* root;
        };
        const Screen screens[] = {
            {"menu", [] {}, &hub.m_mainMenu->gameObject()},
            {"settings", [&] { hub.m_mainMenu->onClickSettings(); },
             &hub.m_mainMenu->m_settings->gameObject()},
            {"rate us", [&] { hub.ShowRateUS(true); }, &hub.m_wndRateUS->gameObject()},
            {"offline", [&] { hub.OnOfflineMoney(1234); }, &hub.m_offlineMoney->gameObject()},
            {"message", [&] { hub.ShowMessage(Localization::Format("+ @ DIAMONDS", 200)); },
             &hub.m_msg->gameObject()},
            {"parachute", [&] { hub.ShowMessage(WndMainMenu::ParachuteLockedText(2000)); },
             &hub.m_msg->gameObject()},
            {"win", [&] { hub.ShowWin(12); }, &hub.m_wndGameWin->gameObject()},
            {"game over", [&] { hub.ShowGameOver(321, true); }, &hub.m_wndGameOver->gameObject()},
            {"achievements", [&] { hub.m_wndAchievements->Show(true); },
             &hub.m_wndAchievements->gameObject()},
            {"pause", [&] { hub.onClickPauseOpen(); }, hub.m_pauseMenu.get()},
            {"loading", [&] { hub.m_wndLoading->Show(true); }, &hub.m_wndLoading->gameObject()},
            {"tap hint", [&] { hub.m_gameUI->ShowButtonNext(1, true); }, &hub.m_gameUI->gameObject()},
            {"hold hint", [&] { hub.m_gameUI->ShowButtonNext(2, true); }, &hub.m_gameUI->gameObject()},
            {"fuel", [&] { hub.m_gameUI->ShowFuelBar(true); }, &hub.m_gameUI->gameObject()},
        };
        for (const Screen& sc : screens) {
            // The test closes nothing between screens, so later ones open while earlier ones may
            // still be up. Checking only below `root` keeps a failure tied to the right screen.
            sc.show();
            // Gives the screen 2.5 s of frames, so texts and sizes that change after opening are
            // measured in their later state.
            w.Run(2.5f);
            std::vector<std::string> over;
            for (engine::Text* t : sc.root->GetComponentsInChildren<engine::Text>()) {
                // Hidden and empty labels draw nothing, so their layout is not judged.
                if (!t->gameObject().activeInHierarchy() || t->text().empty()) continue;
                if (!t->layout().fits()) over.push_back(t->gameObject().name() + ": " + t->text());
            }
            EXPECT_TRUE(over.empty()) << engine::DeviceInfo::LanguageName(language) << ", " << sc.name << ": "
                                      << ::testing::PrintToString(over);
        }
    }
}

}  // namespace
