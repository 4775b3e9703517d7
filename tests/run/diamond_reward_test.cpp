// Diamond rewards of a record run against hostile remote values and a full balance.
#include <climits>
#include <cstdio>

#include "run/RunFixture.h"

namespace runtest {
namespace {

// Pays diamonds through the GameManager in a scene that holds only it and Data, and compares the
// balance afterwards. Each case builds the scene, feeds it a remote JSON text, sets the balance
// and then asks for the finish reward. The balance and the doubling timer live in the static
// Stats, which outlives the scene, so a case must set or clear what it depends on.
class DiamondReward : public RunFixture {
protected:
    void Build() {
        engine::Scene& s = EmptyScene();
        s.Build([](engine::Scene& sc) {
            engine::GameObject* run = sc.CreateGameObject("GameManager");
            run->AddComponent<Data>();
            run->AddComponent<GameManager>();
        });
        Frame();
    }
    void Remote(const std::string& json) {
        const std::string path = testing::TempDir() + "/diamond_reward_test.json";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(json.c_str(), f);
        std::fclose(f);
        // The file is removed only after Pump, so it exists during both remote calls.
        remote.Start(path, "");
        remote.Pump();
        std::remove(path.c_str());
    }
};

TEST_F(DiamondReward, TheBalanceSaturatesAndTheRemoteRewardIsHeldToItsRange) {
    struct Case {
        const char* name;
        const char* remote;
        bool doubled;
        int before, after;
    };
    // The reward is held to 0..1000 before it is doubled: 7 + 2 * 1000 = 2007. In the last row
    // INT_MAX - 10 + 2000 would overflow an int, so the sum stops at INT_MAX.
    const Case cases[] = {
        {"the default", "{}", false, 5, 15},
        {"doubled", "{}", true, 5, 25},
        {"2^31-1 a day", "{\"jewels_per_day\": 2147483647}", false, 0, 1000},
        {"2^31-1 a day, doubled", "{\"jewels_per_day\": 2147483647}", true, 7, 2007},
        {"a negative reward", "{\"jewels_per_day\": -50}", false, 40, 40},
        {"a balance near the top", "{\"jewels_per_day\": 1000}", true, INT_MAX - 10, INT_MAX},
    };
    for (const Case& c : cases) {
        Build();
        Remote(c.remote);
        Stats::Diamonds(c.before);
        if (c.doubled) Stats::SetTimer("diamonds_x2", 300);
        Manager().GetDiamondsOnFinish();
        EXPECT_EQ(Stats::Diamonds(), c.after) << c.name;
        // A timer left running would double the next case too, giving 2000 where 1000 is expected.
        Stats::SetTimer("diamonds_x2", 0);
        scene->ApplicationQuit();
        scene.reset();
    }
    Build();
    Stats::Diamonds(INT_MAX - 1);
    Manager().GetExtraDiamonds(INT_MAX, INT_MAX);
    EXPECT_EQ(Stats::Diamonds(), INT_MAX) << "a direct grant saturates too";
}

}  // namespace
}  // namespace runtest
