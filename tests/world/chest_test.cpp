#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Chest.h"
#include "fx/TimerCall.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextMesh.h"
#include "profile/Stats.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"
#include "world/AssetsContainer.h"
#include "world/ChestController.h"

namespace {

struct ChestFixture : ::testing::Test {
    testsupport::ResetScope reset;
    engine::MemoryPreferenceStore store;
    testsupport::PrefsScope prefs{store};
    engine::Scene scene;
    ChestController* chest = nullptr;
    std::vector<std::string> errors;
    int sink = 0;

    void SetUp() override {
        sink = engine::Log::AddSink([this](engine::Log::Level l, std::string_view line) {
            if (l == engine::Log::Level::Error) errors.emplace_back(line);
        });
        engine::PhysicsWorld::Of(scene);
        scene.RegisterTemplate({content::kFlyingDiamondTemplate, content::BuildFlyingDiamond});
        scene.RegisterTemplate({"Chest", content::BuildTreasureChest});
        scene.Build([&](engine::Scene& s) {
            s.CreateGameObject("TimerCall")->AddComponent<TimerCall>();
            s.CreateGameObject("Assets")->AddComponent<AssetsContainer>();
        });
        engine::GameObject* go = scene.Instantiate("Chest", glm::vec3(0, 0, 10), glm::quat(1, 0, 0, 0));
        chest = go->GetComponent<ChestController>();
    }
    void TearDown() override { engine::Log::RemoveSink(sink); }
    void Run(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Frame(1 / 60.f);
    }
    int Alive() const {
        int n = 0;
        for (auto& r : chest->m_spawnedDiamonds) n += r ? 1 : 0;
        return n;
    }
    std::string Label() const { return chest->m_txtDiamonds->GetComponent<engine::TextMesh>()->text(); }
};

TEST_F(ChestFixture, DiamondsBurstOneByOneThenFlyAndVanish) {
    Stats::Diamonds(Stats::Diamonds() + 10);
    chest->ShowDiamond(10, nullptr, 10);
    EXPECT_EQ(Label(), "+ 10");
    EXPECT_TRUE(chest->m_diamond->activeSelf());
    EXPECT_FALSE(chest->m_hatRoot->activeSelf());
    Run(0.45f);
    EXPECT_EQ(Alive(), 0);  // nothing before 0.5 s
    Run(0.2f);
    EXPECT_GT(Alive(), 0);
    EXPECT_LT(Alive(), 10);  // 0.04 s apart
    Run(0.4f);
    ASSERT_EQ(Alive(), 10);
    // Bursting upwards under physics.
    auto* body = chest->m_spawnedDiamonds[0]->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    Run(0.9f);  // past 1.85 s: physics lets go
    engine::GameObject* gem = chest->m_spawnedDiamonds[0].get();
    ASSERT_NE(gem, nullptr);
    EXPECT_FALSE(gem->GetComponent<engine::Rigidbody>()->enabled());
    EXPECT_FALSE(gem->GetComponent<engine::Collider>()->enabled());
    Run(1.5f);
    EXPECT_EQ(Alive(), 0);  // each flight lasts i * 0.05 + 0.83 s

    // The gems keep the shape of their template, so the next burst takes them from the clone
    // pool, under physics again.
    const std::size_t reuses = scene.pool().reuses();
    chest->ShowDiamond(10, nullptr, 10);
    Run(1.0f);
    EXPECT_EQ(Alive(), 10);
    EXPECT_GE(scene.pool().reuses(), reuses + 9) << "a gem of the first burst made anew";
    gem = chest->m_spawnedDiamonds[0].get();
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->GetComponent<engine::Rigidbody>()->enabled());
    EXPECT_TRUE(gem->GetComponent<engine::Collider>()->enabled());
}

TEST_F(ChestFixture, HatChestShowsTheHatOrLogsTheMissingConfig) {
    chest->ShowHat(3);  // the catalogue in this scene has no hats
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "MISSING HAT CONFIG");
    EXPECT_FALSE(chest->m_diamond->activeSelf());
    EXPECT_EQ(Label(), "");

    scene.RegisterTemplate({"TestHat", [](engine::Scene& s) { return s.CreateGameObject("TestHat"); }});
    AssetsContainer::Instance->m_hatSkins.push_back({scene.FindTemplate("TestHat"), "hat"});
    chest->ShowHat(0);
    EXPECT_EQ(chest->m_hatRoot->transform().childCount(), 1);
    chest->ShowHat(0);  // the previous hat goes at the end of the frame
    Run(0.02f);
    EXPECT_EQ(chest->m_hatRoot->transform().childCount(), 1);
}

TEST_F(ChestFixture, AnEmptyChestHasNothingToFly) {
    chest->ShowDiamond(0, nullptr, 0);
    Run(3.5f);
    EXPECT_TRUE(chest->m_spawnedDiamonds.empty());
    EXPECT_EQ(Label(), "+ 0");
}

// A huge reward (a hostile remote value) is paid and labelled in full, but bursts no more gems
// than the chest's fixed count.
TEST_F(ChestFixture, AHugeRewardBurstsAFixedNumberOfGems) {
    Stats::Diamonds(2147483000);
    chest->ShowDiamond(2147483647, nullptr, 2147483000);
    Run(1.2f);
    EXPECT_EQ(chest->m_spawnedDiamonds.size(), static_cast<std::size_t>(ChestController::kMaxBurstDiamonds));
    EXPECT_EQ(Label(), "+ 2147483000");
}

}  // namespace

// The record chest is taken back by the clone pool (its label resets itself): the next chest
// shows the new reward in its label, with nothing left of the last one.
TEST_F(ChestFixture, AReusedChestShowsItsNewReward) {
    Stats::Diamonds(Stats::Diamonds() + 30);
    engine::GameObject* first = &chest->gameObject();
    engine::GameObject* second = scene.Instantiate("Chest", glm::vec3(0, 0, 20), glm::quat(1, 0, 0, 0));
    chest->ShowDiamond(10, nullptr, 10);
    second->GetComponent<ChestController>()->ShowDiamond(20, nullptr, 20);
    Run(4);  // every gem has flown and gone
    EXPECT_EQ(Label(), "+ 10");
    scene.Destroy(first);
    scene.Destroy(second);
    Run(0.02f);

    engine::GameObject* again = scene.Instantiate("Chest", glm::vec3(0, 0, 30), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(again == first || again == second) << "the chest is taken back from the pool";
    chest = again->GetComponent<ChestController>();
    EXPECT_EQ(Label(), "") << "the template's label";
    EXPECT_TRUE(chest->m_spawnedDiamonds.empty());
    Stats::Diamonds(Stats::Diamonds() + 5);
    chest->ShowDiamond(5, nullptr, 5);
    EXPECT_EQ(Label(), "+ 5");
    auto* text = chest->m_txtDiamonds->GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->quads().size(), 2u);
    Run(3.5f);
    EXPECT_EQ(Alive(), 0);
}
