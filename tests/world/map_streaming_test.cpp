// Map streaming: which segments are active as the avatar advances, and the endless copies
// of the final segment.
#include <gmock/gmock.h>

#include "run/RunFixture.h"
#include "world/MapController.h"

namespace runtest {
namespace {

// Steers a MapController by writing the avatar's position straight into Data and running one frame
// at a time, so a check sees what a single update did.
class MapStreaming : public RunFixture {
protected:
    // The segments are children of the map at z = 0, 400, 800 and so on, next to a registered
    // template for the final one. The closing frame lets the controller run once before a test
    // reads its list.
    void Build(int handMade = 3) {
        engine::Scene& s = EmptyScene();
        s.RegisterTemplate({"Final", [](engine::Scene& sc) { return sc.CreateGameObject("Final"); }});
        s.Build([&](engine::Scene& sc) {
            engine::GameObject* root = sc.CreateGameObject("Map");
            map = root->AddComponent<MapController>();
            map->m_finalPrefabs = sc.FindTemplate("Final");
            for (int i = 0; i < handMade; ++i)
                sc.CreateGameObject("Segment" + std::to_string(i), &root->transform())
                    ->transform()
                    .localPosition({0, 0, 400.0f * i});
        });
        Frame();
    }
    void At(float z) {
        Data::s_playerPosition = {0, 0, z};
        Frame();
    }
    std::vector<int> Active() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < map->m_levelPrefabs.size(); ++i)
            if (map->m_levelPrefabs[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    MapController* map = nullptr;
};

using ::testing::ElementsAre;

TEST_F(MapStreaming, OnlyTheFirstSegmentAtTheStart) {
    Build();
    Data::s_playerPosition = {0, 0, 0};
    map->ResetMap();
    EXPECT_THAT(Active(), ElementsAre(0));
}

TEST_F(MapStreaming, ASegmentShowsInTheFirstFrameItIsWithinTheLookAhead) {
    Build();
    At(50);  // 400 < 50 + 350 is false
    EXPECT_THAT(Active(), ElementsAre(0));
    At(50.1f);
    EXPECT_THAT(Active(), ElementsAre(0, 1));
    // 800 < 450.1 + 350 now holds, so the third segment comes in. The first must be gone by then.
    At(450.1f);
    EXPECT_THAT(Active(), ElementsAre(1, 2));
}

TEST_F(MapStreaming, AtMostOneChangePerFrame) {
    Build();
    At(5000);
    EXPECT_EQ(map->m_index, 1);
    At(5000);
    EXPECT_EQ(map->m_index, 1) << "the last segment was shown and a copy of the final one appended";
    EXPECT_EQ(map->m_levelPrefabs.size(), 4u);
    At(5000);
    EXPECT_EQ(map->m_index, 2);
}

TEST_F(MapStreaming, ALongFlightAppendsOneCopyPer1448AndARestartHidesThem) {
    Build();
    for (float z = 0; z < 10000; z += 20) At(z);
    const auto& list = map->m_levelPrefabs;
    ASSERT_GT(list.size(), 4u);
    for (std::size_t i = 3; i < list.size(); ++i)
        EXPECT_FLOAT_EQ(list[i]->transform().position().z - list[i - 1]->transform().position().z, 1448);
    // Copies stop one beyond the look-ahead.
    EXPECT_GE(list.back()->transform().position().z, 10000 + 350 - 1448);
    // The last entry may lie past the look-ahead, but the one before it must be inside. Entries
    // stand at 800 + 1448 * k, so 9488 passes and 10936 would not.
    EXPECT_LT(list[list.size() - 2]->transform().position().z, 10000 + 350);
    // This counts the hand-made segments too. The next run stops below 5000, well within what is
    // already laid out, and list is a reference, so its size is read live.
    const std::size_t copies = list.size();

    map->ResetMap();
    EXPECT_THAT(Active(), ElementsAre(0));
    EXPECT_EQ(map->m_index, 0);
    for (float z = 0; z < 5000; z += 20) At(z);
    EXPECT_EQ(list.size(), copies) << "later runs reuse the copies";
    map->DisableMap();
    At(5000);
    EXPECT_FALSE(list[0]->activeSelf());
}

// With two segments the last stands at z = 400; a third entry shows that a copy was still
// appended.
TEST_F(MapStreaming, FewerThanThreeSegmentsDoNotBreakTheChain) {
    Build(2);
    for (float z = 0; z < 6000; z += 50) At(z);
    EXPECT_GE(map->m_levelPrefabs.size(), 3u);
}

}  // namespace
}  // namespace runtest
