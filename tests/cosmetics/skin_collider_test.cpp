#include <gtest/gtest.h>

#include <vector>

#include "cosmetics/SkinChange.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"

namespace {

// Counts the switches of one bike collider object.
struct SwitchCounter : engine::Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

struct Call {
    int bikeSkin;
    bool enable;
};
struct Case {
    const char* name;
    std::vector<Call> calls;
    std::vector<bool> activeAfter;  // per collider
    std::vector<int> enables;       // OnEnable per collider after the first call
    std::vector<int> disables;
};

// The bike calls EnableSkinCollider(true) at every ground contact: only a real change of state
// may switch a collider, or its body is rebuilt and its contacts restart at every step.
TEST(SkinColliderTest, SwitchesOnlyTheCollidersWhoseStateChanges) {
    const std::vector<Case> cases = {
        {"repeated enable keeps the worn collider",
         {{1, true}, {1, true}, {1, true}},
         {false, true, false},
         {0, 0, 0},
         {0, 0, 0}},
        {"repeated disable touches nothing",
         {{1, false}, {1, false}},
         {false, false, false},
         {0, 0, 0},
         {0, 0, 0}},
        {"enable then disable", {{2, true}, {2, false}}, {false, false, false}, {0, 0, 0}, {0, 0, 1}},
        {"a new bike skin moves the collider",
         {{0, true}, {2, true}, {2, true}},
         {false, false, true},
         {0, 0, 1},
         {1, 0, 0}},
        {"a stored number beyond the bikes rides bike 0",
         {{1, true}, {7, true}},
         {true, false, false},
         {1, 0, 0},
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemoryPreferenceStore store;
        engine::PlayerPrefs::Install(&store);
        Stats::ResetInstance();
        {
            engine::Scene scene;
            auto* skins = scene.CreateGameObject("Avatar")->AddComponent<SkinChange>();
            std::vector<SwitchCounter*> counters;
            for (int i = 0; i < 3; ++i) {
                engine::GameObject* go =
                    scene.CreateGameObject("BikeCollider", &skins->gameObject().transform());
                counters.push_back(go->AddComponent<SwitchCounter>());
                skins->m_bikeCollider.emplace_back(go);
            }
            // The first call sets the starting state; the counts cover the calls after it.
            Stats::BikeSkin(c.calls[0].bikeSkin);
            skins->EnableSkinCollider(c.calls[0].enable);
            for (auto* k : counters) k->enables = k->disables = 0;
            for (std::size_t i = 1; i < c.calls.size(); ++i) {
                Stats::BikeSkin(c.calls[i].bikeSkin);
                skins->EnableSkinCollider(c.calls[i].enable);
            }
            for (std::size_t i = 0; i < counters.size(); ++i) {
                EXPECT_EQ(counters[i]->gameObject().activeSelf(), c.activeAfter[i]) << "collider " << i;
                EXPECT_EQ(counters[i]->enables, c.enables[i]) << "collider " << i;
                EXPECT_EQ(counters[i]->disables, c.disables[i]) << "collider " << i;
            }
        }
        engine::PlayerPrefs::Install(nullptr);
    }
}

}  // namespace
