// The skin shop, the new skins and the after-run offers on the whole game scene: buying and
// wearing through the item buttons, remote prices, masks of other lengths, the free-diamonds
// video, the store badge, the item offer's conditions, rotation and unlock, and the skin offer's
// hide.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/SkinChange.h"
#include "cosmetics/SkinMask.h"
#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "cosmetics/WndSkinOffer.h"
#include "fx/EffectProc.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/input/ScriptHooks.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "run/RunFixture.h"
#include "services/ADs.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "world/AssetsContainer.h"
#include "world/MapController.h"

namespace {

using nlohmann::json;

// Adds a temporary folder to the whole-game fixture. It holds the remote settings the tests write
// and the trace the game writes, from which they read the analytics and offer events.
class Shop : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The process id keeps test programs that run side by side out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("liftoff_shop_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Opened before the game is built, so events from its start-up are in the trace too.
        engine::Trace::Open((dir_ / "trace.jsonl").string());
    }
    void TearDown() override {
        // The trace file is closed before its folder is removed below.
        engine::Trace::Close();
        // The flag is static and outlives the scene, so it would leak into the next test.
        ADs::testMode = false;
        RunFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // Remote settings as a file the service reads.
    void Remote(const json& values) {
        const std::string path = (dir_ / "remote.json").string();
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the service is told to read it.
        std::ofstream(path) << values.dump();
        remote.Start(path, dir_.string());
        // The tests call Remote before StartGame, and this wait has the values in place when the
        // shop sets its prices.
        remote.WaitForRefresh(2);
    }
    // Stored values such as diamonds, level and masks are set before this call where the game has
    // to start with them.
    void StartGame() {
        BuildGame();
        RunUntil([] { return UIProc::Instance && !UIProc::Instance->m_wndLoading->IsVisible(); }, 3);
        Frames(5);
    }
    WndShopMenu& Wnd() { return *UIProc::Instance->m_wndShop; }
    void Open() {
        UIProc::Instance->OnClickOpenStore(true);
        Frames(3);
    }
    // The tab numbers are 0 for jetpacks, 1 for characters and 2 for bikes. Mask, Worn, Looks and
    // kTypes keep the same order.
    std::vector<JetPacks>& Tab(int t) {
        return t == 0 ? Wnd().m_bntJetPacks : t == 1 ? Wnd().m_bntCharSkins : Wnd().m_bntBikeSkins;
    }
    // Items count from 0 but the remote price keys count from 1: the key ending in "2" prices item
    // 1.
    BuyJetPackButton& Item(int tab, int i) { return *Tab(tab)[static_cast<std::size_t>(i)].JetPackButton; }
    // A tap on an item as a player's finger lands it (through the button).
    void TapItem(int tab, int i) {
        // The item's tab is opened first and given a frame, since the shop shows the models of the
        // open tab alone.
        Wnd().OnClickTab(tab);
        Frame();
        Item(tab, i).m_button->onClick.Invoke();
        Frames(2);
    }
    static std::string Mask(int tab) {
        return tab == 0 ? Stats::JetpackShopMask() : tab == 1 ? Stats::CharShopMask() : Stats::BikeShopMask();
    }
    static int Worn(int tab) {
        return tab == 0 ? Stats::JetpackSkin() : tab == 1 ? Stats::CharSkin() : Stats::BikeSkin();
    }
    // What the avatar has on now, where Worn gives the stored choice; a buy has to change both.
    static int Looks(int tab) {
        const SkinChange::Look& l = SkinChange::Instance->look();
        return tab == 0 ? l.jetpack : tab == 1 ? l.charSkin : l.bike;
    }
    // The trace lines of one kind written so far.
    std::vector<json> Lines(const std::string& ev) {
        // The trace is still open for writing, so buffered lines must reach the file before it is
        // read.
        engine::Trace::Flush();
        std::vector<json> out;
        std::ifstream in(dir_ / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a line that does not parse yields a discarded value, which is
            // not an object and is passed over.
            json j = json::parse(line, nullptr, false);
            if (j.is_object() && j["ev"] == ev) out.push_back(j);
        }
        return out;
    }
    int Events(const std::string& name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const json& j : Lines("analytics")) n += j["name"] == name;
        return n;
    }

    std::filesystem::path dir_;
};

// The item types as the analytics name them, in tab order.
const char* const kTypes[] = {"rocket", "skin", "bike"};

struct BuyCase {
    const char* name;
    int diamonds;
    bool owned;  // the item is unlocked before the tap
    bool bought, worn;
    int diamondsAfter;
};

// Each case runs on each tab in a newly built game, twelve games in all.
TEST_F(Shop, ATapBuysWithEnoughDiamondsOnlyWearsAnOwnedItemAndRefusesTooFew) {
    const BuyCase cases[] = {
        {"enough", 250, false, true, true, 150},
        {"exactly the price", 100, false, true, true, 0},
        {"one short", 99, false, false, false, 99},
        {"owned, no diamonds", 0, true, false, true, 0},
    };
    for (int tab = 0; tab < 3; ++tab)
        for (const BuyCase& c : cases) {
            SCOPED_TRACE(std::string(kTypes[tab]) + ": " + c.name);
            // Clears what the last round bought and wore, so it must come before this round's
            // values are stored.
            prefs.DeleteAll();
            Remote({{WndShopMenu::kJetpackPriceKey + std::string("2"), 100},
                    {WndShopMenu::kCharPriceKey + std::string("2"), 100},
                    {WndShopMenu::kBikePriceKey + std::string("2"), 100}});
            Stats::Diamonds(c.diamonds);
            // "11" owns items 0 and 1, and item 1 is the one tapped.
            if (c.owned) {
                Stats::JetpackShopMask("11");
                Stats::CharShopMask("11");
                Stats::BikeShopMask("11");
            }
            StartGame();
            Open();
            // The trace keeps growing across the rounds, so only the difference belongs to this
            // tap.
            const int unlocksBefore = Events("skin_unlock");
            TapItem(tab, 1);
            EXPECT_EQ(Stats::Diamonds(), c.diamondsAfter);
            // A refused buy leaves the stored mask at its one character, "1". A buy writes the
            // whole catalogue, such as "11000000" for eight items, hence the cut to two.
            EXPECT_EQ(Mask(tab).substr(0, 2), c.bought || c.owned ? "11" : "1") << Mask(tab);
            // When the tap is refused, item 0 stays on.
            EXPECT_EQ(Worn(tab), c.worn ? 1 : 0);
            EXPECT_EQ(Looks(tab), c.worn ? 1 : 0) << "the avatar wears it at once";
            EXPECT_EQ(Item(tab, 1).m_buttonFrame->gameObject().activeSelf(), c.worn);
            EXPECT_EQ(Item(tab, 1).m_isOpened, c.bought || c.owned);
            EXPECT_EQ(Events("skin_unlock") - unlocksBefore, c.bought ? 1 : 0);
            if (c.bought) {
                // The lines come in the order they were written, so the last match is this round's
                // unlock.
                json last;
                for (const json& j : Lines("analytics"))
                    if (j["name"] == "skin_unlock") last = j;
                EXPECT_EQ(last["params"]["type"], kTypes[tab]);
                EXPECT_EQ(last["params"]["skin_num"], 1);
            }
            if (!c.bought && !c.owned) {
                Frames(60);  // the free-diamonds button was pulsed, and rests enlarged
                EXPECT_NEAR(Wnd().m_bthFree->transform().localScale().x, 1.3f, 1e-3f);
            }
            // The old scene goes first, then the Stats instance is reset, so that the next round
            // starts from the stored values and not from what this game held.
            scene->ApplicationQuit();
            scene.reset();
            Stats::ResetInstance();
        }
}

TEST_F(Shop, AFreeItemUnlocksWithoutDiamondsAndIsStillReported) {
    // The key ending in "4" is item 3, the fourth bike.
    Remote({{WndShopMenu::kBikePriceKey + std::string("4"), 0}});
    Stats::Diamonds(0);
    StartGame();
    Open();
    BuyJetPackButton& b = Item(2, 3);
    // A zero price hides the amount and the diamond, yet the lock stays: the item must still be
    // tapped to be owned.
    EXPECT_EQ(b.m_txtPrice->text(), "") << "no price shown";
    EXPECT_FALSE(b.m_diamondIcon->activeSelf());
    EXPECT_TRUE(b.m_lockIcon->activeSelf());
    TapItem(2, 3);
    // Bikes 1 and 2 before it stay locked.
    EXPECT_EQ(Stats::BikeShopMask().substr(0, 4), "1001");
    EXPECT_EQ(Stats::BikeSkin(), 3);
    EXPECT_EQ(Stats::Diamonds(), 0);
    EXPECT_EQ(Events("skin_unlock"), 1);
}

// A price of -1 stands for "the default from the item's row".
struct PriceCase {
    const char* name;
    json value;  // null = no remote value
    int price;
};

TEST_F(Shop, RemotePricesReplaceTheDefaultsNeverBelowZeroUnderTheirExactKeys) {
    const PriceCase cases[] = {
        {"present", 70, 70}, {"missing", nullptr, -1}, {"wrong type", "cheap", -1}, {"negative", -50, 0}};
    const char* keys[] = {WndShopMenu::kJetpackPriceKey, WndShopMenu::kCharPriceKey,
                          WndShopMenu::kBikePriceKey};
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // For the missing case this stays an empty object, so the service gets a file with no
        // price in it.
        json values = json::object();
        if (!c.value.is_null())
            for (const char* k : keys) values[std::string(k) + "3"] = c.value;
        Remote(values);
        StartGame();
        Open();
        for (int tab = 0; tab < 3; ++tab) {
            // Key "3" is item 2. A remote 70 gives 70, the text "cheap" leaves the row's default,
            // and -50 becomes 0, which the next check expects to see as an empty label.
            const int expected = c.price >= 0 ? c.price : Tab(tab)[2].price;
            EXPECT_EQ(Item(tab, 2).m_price, expected) << kTypes[tab];
            EXPECT_EQ(Item(tab, 2).m_txtPrice->text(), expected ? std::to_string(expected) : "");
        }
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
    }
    // The character key is spelled with the Cyrillic es; the Latin spelling is another key.
    EXPECT_EQ(std::string(WndShopMenu::kCharPriceKey), "jewels_\xD1\x81har_");
    Remote({{"jewels_char_2", 5}});
    StartGame();
    Open();
    EXPECT_EQ(Item(1, 1).m_price, Tab(1)[1].price);
}

// The unlocked flags are written as '1' and '0' per item, from the first bike on.
struct MaskCase {
    const char* stored;
    const char* opened;  // the first buttons' unlocked flags
    const char* afterBuyingThird;
};

// Short masks are filled up with locked items: "1" reads as 10000000, and buying item 2 stores
// 10100000. A character other than '1' means locked, so the 'x' in "11x1" gives way to a '0' or,
// when that item is bought, to a '1'.
TEST_F(Shop, StoredMasksOfAnyLengthReadAndABuyWritesTheWholeCatalogueNeverLess) {
    // Eight bikes in the catalogue.
    const MaskCase cases[] = {
        {"1", "10000000", "10100000"},
        {"01", "01000000", "01100000"},
        {"11x1", "11010000", "11110000"},
        {"100000001111", "10000000", "101000001111"},  // a longer mask keeps its tail
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.DeleteAll();
        Stats::BikeShopMask(c.stored);
        // Enough for the third bike at its default price, as no remote prices are set.
        Stats::Diamonds(1000);
        StartGame();
        Open();
        std::string opened;
        for (int i = 0; i < 8; ++i) opened += Item(2, i).m_isOpened ? '1' : '0';
        EXPECT_EQ(opened, c.opened);
        TapItem(2, 2);
        EXPECT_EQ(Stats::BikeShopMask(), c.afterBuyingThird);
        // The amount covers the catalogue's eight bikes only. The long mask ends with six ones,
        // but its four tail ones are not counted: 1 opened before plus the new one gives 2.
        EXPECT_EQ(Wnd().BikesUnlockedAmount(), static_cast<int>(std::count(c.opened, c.opened + 8, '1')) + 1);
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
    }
}

// The shop's own answer and the icon in the main menu must agree, and both must follow the remote
// price where there is one.
TEST_F(Shop, TheStoreBadgeFollowsThePriceTheButtonsCharge) {
    // The 900s put item 1 of a tab out of reach. With that done for jetpacks and characters, 120
    // diamonds still buy a bike; once the bike costs 900 too, 110 buy nothing, although they cover
    // its default.
    struct Case {
        const char* name;
        json remote;
        int diamonds;
        bool badge;
    } const cases[] = {
        {"nothing affordable", json::object(), 50, false},
        {"only a bike", {{"jewels_rocket_2", 900}, {"jewels_\xD1\x81har_2", 900}}, 120, true},
        {"the default is covered, the remote price is not",
         {{"jewels_rocket_2", 900}, {"jewels_\xD1\x81har_2", 900}, {"jewels_bike_2", 900}},
         110,
         false},
        {"a remote price below the default", {{"jewels_rocket_5", 10}}, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Remote(c.remote);
        // Stored before the game starts, because the badge is read without the shop being opened.
        Stats::Diamonds(c.diamonds);
        Stats::level(5);  // the shop button shows
        StartGame();
        EXPECT_EQ(Wnd().IsHaveUnlocked(), c.badge);
        EXPECT_EQ(UIProc::Instance->m_mainMenu->m_imgNewItem->activeSelf(), c.badge);
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
    }
}

// Also checks the way back: Hide must restore the camera and the canvas mode and put all the
// models away.
TEST_F(Shop, OpeningTurnsTheCameraOrthographicHidesTheRoadAndShowsOnlyTheTabsModels) {
    StartGame();
    Open();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_EQ(UIProc::Instance->GetComponent<engine::Canvas>()->renderMode(),
              engine::RenderMode::ScreenSpaceCamera);
    for (int tab = 0; tab < 3; ++tab) {
        Wnd().OnClickTab(tab);
        Frame();
        for (int t = 0; t < 3; ++t)
            for (const JetPacks& row : Tab(t)) {
                // Switching has to turn off the holders of the other two tabs as well as turn on
                // its own.
                EXPECT_EQ(row.JetPackButton->m_previewHolder->activeSelf(), t == tab);
                if (t == tab) {
                    EXPECT_TRUE(row.JetPackButton->m_item) << "a model to show";
                }
            }
    }
    // The worn item turns, the others stand still.
    const glm::quat before = Item(2, 0).m_itemRoot->transform().localRotation();
    // The loop above ended on the bikes, so their tab is open; bike 0 is worn and bike 1 is not.
    const glm::quat still = Item(2, 1).m_itemRoot->transform().localRotation();
    Frames(30);
    // The size of the dot product of two rotations is 1 when they are equal; the sign is dropped
    // because q and -q are the same rotation. Below 0.999 means a turn of more than about 5
    // degrees.
    EXPECT_LT(std::abs(glm::dot(before, Item(2, 0).m_itemRoot->transform().localRotation())), 0.999f);
    EXPECT_FLOAT_EQ(std::abs(glm::dot(still, Item(2, 1).m_itemRoot->transform().localRotation())), 1.0f);
    Wnd().Hide();
    Frame();
    EXPECT_FALSE(cam->orthographic());
    EXPECT_EQ(UIProc::Instance->GetComponent<engine::Canvas>()->renderMode(),
              engine::RenderMode::ScreenSpaceOverlay);
    for (int t = 0; t < 3; ++t)
        for (const JetPacks& row : Tab(t)) EXPECT_FALSE(row.JetPackButton->m_previewHolder->activeSelf());
}

TEST_F(Shop, TheFreeDiamondsVideoPaysOnlyWhenWatchedToTheEnd) {
    Remote({{"jewels_per_rewarded", 80}});
    StartGame();
    // A video has to be loaded before the button can show one; the same wait comes again before
    // the second try.
    ASSERT_TRUE(RunUntil([] { return ADs::HasRewardedVideo(); }, 20)) << "a video loads";
    Open();
    EXPECT_EQ(Wnd().m_txtFreeDiamonds->text(), "+80");
    const int diamonds = Stats::Diamonds();
    Wnd().onClickDiamondsRewarded();
    Frames(30);
    engine::ScriptHooks::Ad(false);  // closed early
    // Leaves time for a payment to arrive, so that an unchanged balance means there was none.
    Frames(60);
    EXPECT_EQ(Stats::Diamonds(), diamonds);
    ASSERT_TRUE(RunUntil([] { return ADs::HasRewardedVideo(); }, 20));
    Wnd().onClickDiamondsRewarded();
    Frames(30);
    engine::ScriptHooks::Ad(true);
    // Waits for any change, then the exact sum is checked, so a wrong or double payment fails too.
    ASSERT_TRUE(RunUntil([&] { return Stats::Diamonds() != diamonds; }, 20));
    EXPECT_EQ(Stats::Diamonds(), diamonds + 80);
    EXPECT_EQ(Wnd().m_txtDiamonds->text(), "X " + std::to_string(diamonds + 80));
    // Two videos were opened, but the one closed early is not reported as watched.
    EXPECT_EQ(Events("video_ads_watch"), 1);
}

// The reward is held at zero: -40 shows as "+0", and 30 diamonds stay 30 and do not become -10.
TEST_F(Shop, ANegativeVideoRewardGivesNothingAndTakesNothing) {
    Remote({{"jewels_per_rewarded", -40}});
    Stats::Diamonds(30);
    StartGame();
    ADs::testMode = true;
    Open();
    Wnd().onClickDiamondsRewarded();
    Frames(2);
    EXPECT_EQ(Stats::Diamonds(), 30);
    EXPECT_EQ(Wnd().m_txtFreeDiamonds->text(), "+0");
}

TEST_F(Shop, EveryNewSkinIsOwnedAndATapWearsAndFramesIt) {
    StartGame();
    EXPECT_EQ(Stats::NewSkinsShopMask(), "111111");
    WndShopNewSkins& w = *UIProc::Instance->m_wndShopNewSkins;
    EXPECT_EQ(w.SkinsUnlockedAmount(), 6);
    w.Show(true);
    Frames(2);
    EXPECT_TRUE(engine::Camera::main()->orthographic());
    // Index 4 among the new skins is character 17, as they are numbered after the 13 shop
    // characters: 13 + 4.
    BuyJetPackButton& b = *w.m_bntSkins[4].JetPackButton;
    EXPECT_TRUE(b.m_isOpened);
    EXPECT_FALSE(b.m_priceObj->activeSelf());
    b.m_button->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(Stats::CharSkin(), 17);
    EXPECT_EQ(SkinChange::Instance->look().charSkin, 17);
    // The frame must sit on the tapped skin and on none of the others.
    for (std::size_t i = 0; i < w.m_bntSkins.size(); ++i)
        EXPECT_EQ(w.m_bntSkins[i].JetPackButton->m_buttonFrame->gameObject().activeSelf(), i == 4);
}

TEST_F(Shop, TheSkinOfferRestartsOnlyAfterARealShowing) {
    StartGame();
    // The log may already hold restarts, so the checks below compare against this count.
    const int restarts = CountLogged("RESTART");
    WndSkinOffer& offer = *UIProc::Instance->m_wndSkinOffer;
    EXPECT_FALSE(WndSkinOffer::CanUnlock()) << "every new skin is owned";
    offer.Hide();  // as the hub's start-up does
    Frame();
    EXPECT_EQ(CountLogged("RESTART"), restarts);
    // The same Hide now follows a showing, and this time it must bring one restart.
    offer.Show(true);
    offer.Hide();
    Frame();
    EXPECT_EQ(CountLogged("RESTART"), restarts + 1);
}

class ItemOffer : public Shop {
protected:
    WndAdditionalItemOffer& Offer() { return *UIProc::Instance->m_wndAdditionalItemOffer; }
};

// Each case but "level 6" has one condition that rules the offer out, so a check that is dropped
// shows up by name.
TEST_F(ItemOffer, IsOfferedFromLevelSixWithAVideoOnceATimerPeriod) {
    struct Case {
        const char* name;
        int level;
        bool timer, video, allOwned;
        bool offered;
    } const cases[] = {
        {"level 5", 5, false, true, false, false},         {"level 6", 6, false, true, false, true},
        {"timer running", 9, true, true, false, false},    {"no video", 9, false, false, false, false},
        {"everything owned", 9, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        Stats::level(c.level);
        // A period of 100 has just begun, so the timer is still running when the offer is asked.
        if (c.timer) Stats::SetTimer(WndAdditionalItemOffer::m_timerName, 100);
        if (c.allOwned) {
            // Full masks of 8, 13 and 8 items leave nothing to offer in any type.
            Stats::JetpackShopMask("11111111");
            Stats::CharShopMask("1111111111111");
            Stats::BikeShopMask("11111111");
        }
        StartGame();
        // Test mode stands in for a loaded video, and without it there is none this early in the
        // game.
        ADs::testMode = c.video;
        EXPECT_EQ(Offer().CanUnlock(), c.offered);
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
        // The ads state is static, so it is reset apart from the scene and Stats.
        ADs::Reset();
    }
}

TEST_F(ItemOffer, TypesRotateTheSameItemComesTwiceAndAVideoUnlocksItOnceAndGoesBackToTheMenu) {
    Stats::level(8);
    Stats::BikeShopMask("11111111");  // no bike left to offer
    StartGame();
    ADs::testMode = true;
    // Characters first, bikes skipped, then jetpacks, then characters again.
    const ItemType expected[] = {ItemType::Skin, ItemType::Jetpack, ItemType::Skin};
    // CanUnlock is more than a question: each call that succeeds also moves m_itemsType on to the
    // next type with a locked item.
    for (ItemType t : expected) {
        ASSERT_TRUE(Offer().CanUnlock());
        EXPECT_EQ(Offer().m_itemsType, t);
    }
    // Two showings of characters: the same item, its model turning in the preview.
    int shownItem = -1;
    for (int showing = 0; showing < 2; ++showing) {
        // Set by hand, so that both showings ask for the same type whatever the rotation chose
        // last.
        Offer().m_itemsType = ItemType::Skin;
        Offer().Show(true);
        Frames(2);
        // The number of the offered item is read from the trace line that the showing writes.
        const auto offers = Lines("offer");
        ASSERT_FALSE(offers.empty());
        EXPECT_EQ(offers.back()["type"], "Skin");
        if (showing == 0) shownItem = offers.back()["item"].get<int>();
        EXPECT_EQ(offers.back()["item"].get<int>(), shownItem) << "the same item again";
        ASSERT_TRUE(Offer().m_item);
        const glm::quat before = Offer().m_itemRoot->transform().localRotation();
        Frames(20);
        EXPECT_LT(std::abs(glm::dot(before, Offer().m_itemRoot->transform().localRotation())), 0.9999f);
        // The second showing is left open, because UnlockSkin below works on it.
        if (showing == 0) {
            Offer().Hide();  // closed: back to the menu, the item still locked
            Frames(2);
            // Read turns the stored text into 13 flags, one per shop character, even when the text
            // is shorter.
            EXPECT_FALSE(SkinMask::Read(Stats::CharShopMask(), 13)[static_cast<std::size_t>(shownItem)]);
        }
    }
    const int restarts = CountLogged("RESTART");
    Offer().UnlockSkin();
    Frames(2);
    // A reward that arrives twice unlocks once and restarts once.
    const std::string mask = Stats::CharShopMask();
    // Delivers the reward a second time by hand, after UnlockSkin has already been paid.
    ADs::_RewardedCompleted(0);
    Frames(2);
    EXPECT_EQ(Stats::CharShopMask(), mask);
    EXPECT_TRUE(SkinMask::Read(mask, 13)[static_cast<std::size_t>(shownItem)]);
    EXPECT_EQ(Stats::CharSkin(), shownItem);
    EXPECT_EQ(SkinChange::Instance->look().charSkin, shownItem) << "worn at once";
    // Had the second reward counted, this would be two restarts.
    EXPECT_EQ(CountLogged("RESTART"), restarts + 1);
    EXPECT_FALSE(Offer().IsVisible());
    EXPECT_TRUE(UIProc::Instance->m_mainMenu->IsVisible());
    EXPECT_EQ(Events("video_ads_watch"), 1);
    // The unlock has started the timer that makes CanUnlock refuse.
    EXPECT_GT(Stats::GetTimer(WndAdditionalItemOffer::m_timerName), 250) << "the next offer waits";
}

}  // namespace
