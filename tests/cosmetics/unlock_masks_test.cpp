// The unlock masks and the processors' offer queue over an in-memory profile and a catalogue
// of hand-made templates.
#include <gtest/gtest.h>

#include <set>

#include "cosmetics/ItemsProcessor.h"
#include "cosmetics/SkinMask.h"
#include "cosmetics/SkinsMenu.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace {

using AdditionalOffer::ItemsProcessor;

// Index 0 becomes the leftmost character, the same order as in the stored text, so masks can be
// compared and printed as strings.
std::string Text(const std::vector<bool>& mask) {
    std::string s;
    for (bool b : mask) s += b ? '1' : '0';
    return s;
}

struct ReadCase {
    const char* stored;
    int length;
    const char* flags;
};

// The catalogue length alone decides how many flags come back: missing positions read as locked,
// extra ones are dropped, and a zero or negative length gives an empty mask. Only '1' unlocks, and
// other characters still take up a position, so " 1" reads as 01.
TEST(SkinMaskTest, ReadsAnyTextAgainstACatalogueOfAnyLength) {
    const ReadCase cases[] = {
        {"1", 5, "10000"},     {"10010", 5, "10010"}, {"1101101", 3, "110"}, {"", 4, "0000"},
        {"1x1?1", 5, "10101"}, {"11", 0, ""},         {"0101", -2, ""},      {" 1", 2, "01"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Text(SkinMask::Read(c.stored, c.length)), c.flags)
            << '"' << c.stored << "\" read as " << c.length;
}

struct WriteCase {
    const char* flags;
    bool forceFirst;
    const char* stored;
    const char* written;
};

// The flags replace the start of the stored text and whatever lies beyond them is kept. Writing
// 101 over 1011101 replaces the first three positions and leaves the tail 1101 in place.
TEST(SkinMaskTest, WritesOnePositionPerFlagAndNeverShortensTheStoredText) {
    const WriteCase cases[] = {
        {"00100", true, "", "10100"},          // a processor forces the first item
        {"00100", false, "", "00100"},         // the shop does not
        {"101", false, "1011101", "1011101"},  // a shorter catalogue keeps the rest
        {"111", true, "00x1", "1111"},         // a malformed tail reads as locked
        {"0000", false, "11", "0000"},         // a longer catalogue writes all of it
    };
    for (const WriteCase& c : cases) {
        std::vector<bool> flags;
        for (const char* p = c.flags; *p; ++p) flags.push_back(*p == '1');
        EXPECT_EQ(SkinMask::Write(flags, c.forceFirst, c.stored), c.written)
            << c.flags << " over " << c.stored;
    }
}

// Each test gets an empty preference store, a catalogue of four templates and a record of the log
// lines.
class Processors : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is installed before Stats is reset, so the fresh instance works on this test's
        // preferences and not on those of an earlier test.
        engine::PlayerPrefs::Install(&prefs);
        Stats::ResetInstance();
        // A fixed seed makes draws from the engine's generator repeat on every run.
        engine::Random::InitState(11);
        engine::Log::SetStderr(false);
        sink = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logs.emplace_back(line); });
        assets = scene.CreateGameObject("Assets")->AddComponent<AssetsContainer>();
        Catalogue(4);
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture and its logs are
        // destroyed.
        engine::Log::RemoveSink(sink);
        engine::Log::SetStderr(true);
        Stats::ResetInstance();
        engine::PlayerPrefs::Install(nullptr);
    }
    // Growing the vector can move the templates, so all the lists are refilled with the new
    // addresses. Call it before creating a processor, as pointers taken earlier may no longer be
    // valid.
    void Catalogue(int count) {
        templates.resize(static_cast<std::size_t>(count));
        std::vector<const engine::Template*> list;
        for (auto& t : templates) list.push_back(&t);
        assets->m_jetpackPrefabs = list;
        assets->m_charSkins = list;
        assets->m_bikeSkins = list;
        assets->SetNewSkinsPrefabs(list);
    }

    engine::MemoryPreferenceStore prefs;
    engine::Scene scene;
    AssetsContainer* assets = nullptr;
    // Owns the templates; the lists in assets hold only their addresses.
    std::vector<engine::Template> templates;
    std::vector<std::string> logs;
    int sink = 0;
};

TEST_F(Processors, EachTypeHasItsClassKeysAndPreviewPlacement) {
    struct Expect {
        ItemType type;
        const char* name;
        glm::vec3 offset, rotation;
        // Reads the type's own shop mask back from the profile, which shows that SetMask wrote to
        // the right key.
        std::string (*shop)();
    };
    const Expect cases[] = {
        {ItemType::Jetpack, "Jetpack", {0, 100, 0}, {-30, 0, 0}, [] { return Stats::JetpackShopMask(); }},
        {ItemType::Skin, "Skin", {0, 0, 0}, {0, 0, 0}, [] { return Stats::CharShopMask(); }},
        {ItemType::Bike, "Bike", {0, 50, 0}, {-30, 0, 0}, [] { return Stats::BikeShopMask(); }},
    };
    for (const Expect& e : cases) {
        auto p = ItemsProcessor::GenerateProcessor(e.type);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Type(), e.type);
        EXPECT_EQ(p->TypeName(), e.name);
        EXPECT_EQ(p->Offset(), e.offset);
        EXPECT_EQ(p->RotationOffset(), e.rotation);
        EXPECT_TRUE(p->IgnoreFirst());
        std::vector<bool> mask = p->GetMaskRaw("0000");
        // Setting position 2 of 0000 stores 1010, because a processor also forces the first item.
        p->SetMask(2, mask);
        EXPECT_EQ(e.shop(), "1010");
        // The same mask is passed on, so the flag set by SetMask is still in it: 1011 is the
        // forced first item, position 2 from before and position 3 from this call.
        p->SetMaskShowed(3, mask);
        EXPECT_EQ(Stats::GetParamStr(std::string(e.name) + "_showed", ""), "1011");
    }
    // A type without a processor gives null and logs a message instead of failing.
    EXPECT_EQ(ItemsProcessor::GenerateProcessor(static_cast<ItemType>(7)), nullptr);
    EXPECT_EQ(logs.back(),
              "Processor for this Items Type do not exists. Please, create new class for it and add to this "
              "generator.");
}

TEST_F(Processors, TheQueueShowsAnItemTwiceThenAnotherOfTheRound) {
    auto p = ItemsProcessor::GenerateProcessor(ItemType::Bike);
    // With four items and item 0 unlocked, a round has three items. Each is returned by two calls
    // in a row, so six calls use up the round and the seventh begins a new one.
    const int first = p->GetSkinQueueIndex();
    EXPECT_GE(first, 1);  // item 0 is unlocked
    EXPECT_EQ(p->GetSkinQueueIndex(), first);
    std::set<int> round{first};
    for (int i = 0; i < 2; ++i) {
        const int next = p->GetSkinQueueIndex();
        EXPECT_FALSE(round.count(next)) << "item " << next << " had its turn";
        EXPECT_EQ(p->GetSkinQueueIndex(), next);
        round.insert(next);
    }
    EXPECT_EQ(round, (std::set<int>{1, 2, 3}));
    // Every item has had its turn: the offered mask starts again from the unlocked one.
    const int again = p->GetSkinQueueIndex();
    // Any locked item may open the new round, so even the one shown last would pass here.
    EXPECT_GE(again, 1);
    EXPECT_EQ(Stats::GetParamInt("Bike_showed_times", 0), 1);
    EXPECT_EQ(Stats::GetParamInt("Bike_showed_last", 0), again);
}

TEST_F(Processors, UnlockingTheOfferUnlocksWearsAndDrawsANewItemNext) {
    auto p = ItemsProcessor::GenerateProcessor(ItemType::Jetpack);
    const int offered = p->GetSkinQueueIndex();
    ASSERT_GE(offered, 1);
    p->UnlockCurrent();
    EXPECT_EQ(Stats::JetpackSkin(), offered);
    EXPECT_TRUE(p->GetMask()[static_cast<std::size_t>(offered)]);
    EXPECT_TRUE(p->GetMask()[0]);
    // One showing had been counted. Unlocking raises the count to 2, the full number of showings,
    // so the next call must draw another item and start again at 1.
    EXPECT_EQ(Stats::GetParamInt("Jetpack_showed_times", 0), 2);
    const int next = p->GetSkinQueueIndex();
    EXPECT_NE(next, offered);
    EXPECT_EQ(Stats::GetParamInt("Jetpack_showed_times", 0), 1);
}

TEST_F(Processors, TheQueueNeverOffersAnOwnedItemOverManyDrawsWhileTheShopSells) {
    Catalogue(9);
    auto p = ItemsProcessor::GenerateProcessor(ItemType::Skin);
    // A purchase falls on draws 3, 10, 17 and so on. Nine items need at most nine purchases, so
    // everything is owned by draw 59 at the latest and the loop ends through its break.
    for (int draw = 0; draw < 400; ++draw) {
        // Now and then the player buys a locked item in the shop (the shop writes its own way).
        if (draw % 7 == 3) {
            std::vector<bool> mask = p->GetMask();
            // The highest locked item is bought, which can be the very one on offer; the queue
            // must then drop it even if it has been shown only once.
            const auto locked = ItemsProcessor::GetLockedIndicesRaw(mask);
            if (!locked.empty())
                Stats::CharShopMask(SkinMask::Write(
                    [&] {
                        mask[static_cast<std::size_t>(locked.back())] = true;
                        return mask;
                    }(),
                    false, Stats::CharShopMask()));
        }
        const int offered = p->GetSkinQueueIndex();
        // The mask is read again after the purchase and the draw, so the offer is checked against
        // what the player owns now.
        const std::vector<bool> unlocked = p->GetMask();
        if (!p->HasLocked()) {
            EXPECT_EQ(offered, -1) << "draw " << draw;
            EXPECT_EQ(p->GetNext(), nullptr);
            break;
        }
        ASSERT_GE(offered, 0) << "draw " << draw;
        EXPECT_FALSE(unlocked[static_cast<std::size_t>(offered)])
            << "draw " << draw << " offered owned item " << offered;
    }
    // Confirms that the loop ended because nothing was left to sell, not because it ran out of
    // draws.
    EXPECT_FALSE(p->HasLocked());
}

TEST_F(Processors, CorruptStoredValuesOfferALockedItemOrNothing) {
    struct Corrupt {
        const char* name;
        int times, last;
        const char* showed;
        const char* shop;
        // True when the shop mask leaves an item locked. Over four items "1?1" reads as 1010, so
        // items 1 and 3 can still be offered.
        bool something;
    };
    const Corrupt cases[] = {
        {"negative count", -5, 2, "0", "1", true},
        {"last beyond the catalogue", 1, 40, "0", "1", true},
        {"negative last", 2, -3, "0", "1", true},
        {"garbage masks", 3, 1, "zz", "1?1", true},
        {"everything unlocked", 1, 2, "0", "1111", false},
    };
    for (const Corrupt& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites all four stored values, so nothing the queue saved during the
        // previous case carries over.
        Stats::SetParam("Bike_showed_times", c.times);
        Stats::SetParam("Bike_showed_last", c.last);
        Stats::SetParam("Bike_showed", c.showed);
        Stats::BikeShopMask(c.shop);
        auto p = ItemsProcessor::GenerateProcessor(ItemType::Bike);
        const int offered = p->GetSkinQueueIndex();
        if (!c.something) {
            EXPECT_EQ(offered, -1);
            p->UnlockCurrent();  // nothing to unlock: nothing changes
            EXPECT_EQ(Stats::BikeShopMask(), c.shop);
            continue;
        }
        // These stop the test on a bad index before it is used to look into the mask.
        ASSERT_GE(offered, 0);
        ASSERT_LT(offered, 4);
        EXPECT_FALSE(p->GetMask()[static_cast<std::size_t>(offered)]);
    }
}

// Unlike the processors' masks, this one leaves item 0 locked until it is set: position 2 of 0000
// gives 0010, not 1010.
TEST_F(Processors, TheNewSkinsMaskWritesWithoutForcingTheFirstAndKeepsLongerTexts) {
    EXPECT_EQ(Text(SkinsMenu::GetMaskNewSkins()), "0000");
    EXPECT_TRUE(SkinsMenu::HasLocked());
    std::vector<bool> mask = SkinsMenu::GetMaskNewSkins();
    SkinsMenu::SetMaskNewSkins(2, mask);
    EXPECT_EQ(Stats::NewSkinsShopMask(), "0010");
    EXPECT_EQ(Text(mask), "0010");  // the caller's flags changed too
    EXPECT_EQ(SkinsMenu::GetLockedNewSkinsIndex(), (std::vector<int>{0, 1, 3}));
    // Seven stored flags meet a catalogue of four. The mask reads as 1110, setting position 3
    // makes it 1111, and the stored tail 111 is kept behind it.
    Stats::NewSkinsShopMask("1110111");
    mask = SkinsMenu::GetMaskNewSkins();
    SkinsMenu::SetMaskNewSkins(3, mask);
    EXPECT_EQ(Stats::NewSkinsShopMask(), "1111111");
    EXPECT_FALSE(SkinsMenu::HasLocked());
    // The raw variant looks only at the flags it is given, here two unlocked ones, whatever the
    // catalogue size.
    EXPECT_TRUE(SkinsMenu::GetLockedNewSkinsIndexRaw({true, true}).empty());
}

}  // namespace
