// The level builder on marker templates: what it clones where, the streaming of both target
// rows, and the rider template picker.
#include <map>
#include <vector>

#include "cosmetics/SkinChange.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "run/RunFixture.h"
#include "world/AssetsContainer.h"
#include "world/LevelController.h"

namespace runtest {
namespace {

// Runs the level builder on objects that carry little more than a name and a position, so a test
// can tell from the name which template a slot was cloned from. Tests call Generate first and then
// move the avatar along the road with FlyTo.
class LevelBuilder : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        engine::Scene& s = EmptyScene();
        // Registers a template that makes an empty named object and hands back its pointer for the
        // prefab fields. The factory runs long after this call has returned, so it holds its own
        // copies of the name and position.
        auto marker = [&s](const std::string& name, glm::vec3 own = glm::vec3(0)) {
            s.RegisterTemplate({name, [name, own](engine::Scene& sc) {
                                    engine::GameObject* go = sc.CreateGameObject(name);
                                    go->transform().localPosition(own);
                                    return go;
                                }});
            return s.FindTemplate(name);
        };
        s.RegisterTemplate({"Avatar", [](engine::Scene& sc) {
                                engine::GameObject* go = sc.CreateGameObject("Avatar");
                                go->AddComponent<PlayerController>();
                                go->AddComponent<SkinChange>();
                                return go;
                            }});
        s.Build([&](engine::Scene& sc) {
            assets = sc.CreateGameObject("Assets")->AddComponent<AssetsContainer>();
            assets->m_skateTramplin = marker("Skate");
            level = sc.CreateGameObject("Level")->AddComponent<LevelController>();
            level->_playerPrefab = sc.FindTemplate("Avatar");
            // The markers get positions of their own so that the level start test can see which
            // coordinates survive placement and which are replaced.
            level->_jumpZonePrefab = marker("JumpZone", {1.5f, 0.7f, 3});
            level->_obstaclePrefab = marker("Obstacle", {0, 2.2f, 0});
            level->_currentFlySignPrefab = marker("FlySign", {-3, 0, 0});
            level->_maxFlySignPrefab = marker("RecordSign", {3, 0, 0});
            level->m_staticBouncePrefabs = {marker("Bounce0"), marker("Bounce1")};
            level->m_staticDeathPrefabs = {marker("Death0")};
            level->m_dynamicPrefabs = {marker("Rider0"), marker("Rider1")};
        });
    }
    // A chance of 0 leaves skate ramps out and 1 puts one in every jumper slot, which takes the
    // randomness out of that choice. The player pointer is fetched anew because each level has its
    // own avatar; one kept from an earlier level would dangle.
    void Generate(float skateChance) {
        level->m_tramplinChanceFactor = skateChance;
        level->GenerateLevel();
        Frame();  // the avatar starts: ramp zone, obstacle and signs
        player = PlayerController::Instance;
    }
    static float Z(const engine::Ref<engine::GameObject>& go) { return go->transform().position().z; }
    static std::string Name(const engine::Ref<engine::GameObject>& go) { return go->name(); }
    // Avatar set off at z, one frame of streaming.
    void FlyTo(float z) {
        // Rows stream only once the avatar has stopped waiting. Its position is written straight
        // into Data, so a test can put it just past a given slot without simulating a flight.
        player->m_isWaiting = false;
        Data::s_playerPosition = {0, 5, z};
        Frame();
    }

    AssetsContainer* assets = nullptr;
    LevelController* level = nullptr;
    PlayerController* player = nullptr;
};

// Both rows begin at 75, well beyond the jump line at 17. Spacing is random, so the gaps are
// checked as ranges: 25 to 50 for jumpers, 5 to 10 for riders.
TEST_F(LevelBuilder, BuildsTheAvatarAndTwoRowsOfTargetsUnderANewRoot) {
    Generate(0);
    ASSERT_TRUE(level->m_game);
    EXPECT_EQ(level->m_game->name(), "Game");
    EXPECT_EQ(level->m_game->transform().parent(), &level->transform());
    EXPECT_EQ(level->m_player->transform().parent(), &level->m_game->transform());
    EXPECT_FLOAT_EQ(Data::s_jumpLinePositionZ, 17);
    ASSERT_EQ(level->m_jumpersList.size(), 6u);
    ASSERT_EQ(level->m_bikeDriversList.size(), 5u);
    EXPECT_FLOAT_EQ(Z(level->m_jumpersList[0]), 75);
    for (std::size_t i = 1; i < 6; ++i) {
        const float gap = Z(level->m_jumpersList[i]) - Z(level->m_jumpersList[i - 1]);
        EXPECT_GE(gap, 25);
        EXPECT_LE(gap, 50);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the name begins with "Bounce", whichever of the two markers was picked.
        EXPECT_EQ(Name(level->m_jumpersList[i]).rfind("Bounce", 0), 0u);
    }
    EXPECT_FLOAT_EQ(Z(level->m_bikeDriversList[0]), 75);
    for (std::size_t i = 1; i < 5; ++i) {
        const float gap = Z(level->m_bikeDriversList[i]) - Z(level->m_bikeDriversList[i - 1]);
        EXPECT_GE(gap, 5);
        EXPECT_LE(gap, 10);
    }
}

// Each of the six slots now puts two entries in the list, the ramp at an even index and its deadly
// object 12 further on at the next odd one, hence 12 entries.
TEST_F(LevelBuilder, SkateRampsAtBuildTimeBringTheirDeadlyObject) {
    Generate(1);
    ASSERT_EQ(level->m_jumpersList.size(), 12u);
    for (std::size_t i = 0; i < 12; i += 2) {
        EXPECT_EQ(Name(level->m_jumpersList[i]), "Skate");
        EXPECT_EQ(Name(level->m_jumpersList[i + 1]), "Death0");
        EXPECT_FLOAT_EQ(Z(level->m_jumpersList[i + 1]) - Z(level->m_jumpersList[i]), 12);
    }
}

// Passing the next-to-last entry takes one target off the front and adds one at the back, so the
// length holds at 12. The new target's spacing counts from the last entry, here a deadly object.
TEST_F(LevelBuilder, StreamingReplacesOneTargetPerFrameAndNeverAddsDeadlyObjects) {
    Generate(1);
    FlyTo(0);  // set off: nothing ahead passed yet
    EXPECT_EQ(level->m_jumpersList.size(), 12u);
    // The reference turns false once its object is destroyed, which lets the test watch the target
    // after the list has dropped it.
    engine::Ref<engine::GameObject> first = level->m_jumpersList.front();
    const float secondLast = Z(level->m_jumpersList[10]);
    const float last = Z(level->m_jumpersList[11]);
    FlyTo(secondLast + 0.1f);
    ASSERT_EQ(level->m_jumpersList.size(), 12u);
    EXPECT_EQ(Name(level->m_jumpersList.back()), "Skate");
    const float added = Z(level->m_jumpersList.back()) - last;
    EXPECT_GE(added, 25);
    EXPECT_LE(added, 50);
    EXPECT_TRUE(first) << "the oldest goes one second later";
    // A little over the one-second delay, so the retired target must be gone.
    Frames(static_cast<int>(1.1f / kFrame));
    EXPECT_FALSE(first);
    // The row shifts after each pass, so the target position is read again every time. Fifty
    // replacements turn the 12 entries over several times: any deadly object still found would
    // have been added while streaming.
    for (int i = 0; i < 50; ++i) FlyTo(Z(level->m_jumpersList[10]) + 0.1f);
    for (auto& go : level->m_jumpersList) EXPECT_NE(Name(go), "Death0");
    EXPECT_EQ(level->m_jumpersList.size(), 12u);
}

// At a late game's speeds the rows fall behind the avatar: a target they would add behind the
// camera (looking down the road) is not cloned, its slot keeps its place, and the row's oldest,
// when it stands out there too, goes at the end of the frame instead of a second later. With
// the camera behind the targets, or no camera to judge by, they play as before.
TEST_F(LevelBuilder, TargetsOutOfSightBehindTheCameraAreLeftOutOfPlay) {
    Generate(0);
    engine::Camera* cam = nullptr;
    level->scene().Build(
        [&](engine::Scene& sc) { cam = sc.CreateGameObject("Camera")->AddComponent<engine::Camera>(); });
    struct Case {
        float cameraZ;
        bool camera;
        bool inPlay;
    };
    // The same level runs through all three cases, so later ones start from rows that may hold
    // empty slots. The last case repeats the far camera but switches it off, which must count as
    // no camera at all.
    for (const Case c : {Case{0, true, true}, Case{100000, true, false}, Case{100000, false, true}}) {
        SCOPED_TRACE(c.cameraZ);
        cam->gameObject().SetActive(c.camera);
        cam->transform().position({0, 5, c.cameraZ});
        for (auto* row : {&level->m_jumpersList, &level->m_bikeDriversList}) {
            const bool jumpers = row == &level->m_jumpersList;
            const std::size_t n = row->size();
            // Slot positions come from the level and not from the objects, because an empty slot
            // has no object to ask.
            auto slotZ = [&](std::size_t i) { return jumpers ? level->JumperZ(i) : level->BikeDriverZ(i); };
            const float ahead = slotZ(n - 1);
            engine::Ref<engine::GameObject> oldest = row->front();
            const bool hadOldest = static_cast<bool>(oldest);
            // Jumpers are extended when the next-to-last slot is passed, riders at the third to
            // last: slot 4 of 6 and slot 2 of 5.
            FlyTo(slotZ(jumpers ? n - 2 : n - 3) + 0.1f);
            ASSERT_EQ(row->size(), n);
            const float added = slotZ(n - 1) - ahead;
            EXPECT_GE(added, jumpers ? 25 : 10) << "one slot added, at the row's spacing";
            EXPECT_LE(added, jumpers ? 50 : 16);
            EXPECT_EQ(static_cast<bool>(row->back()), c.inPlay);
            if (c.inPlay) EXPECT_TRUE(row->back()->activeSelf());
            // Skipped when the front slot was already empty, as its reference would be false
            // whatever the level did.
            if (hadOldest) EXPECT_EQ(static_cast<bool>(oldest), c.inPlay) << "in play it goes a second later";
        }
    }
}

// A long flight far ahead of every row: the rows go on in empty slots at their usual spacing,
// nothing is cloned, and every target they held is gone by the end of the first frame.
TEST_F(LevelBuilder, RowsKeepTheirSpacingWhileLeftOut) {
    Generate(0);
    engine::Camera* cam = nullptr;
    level->scene().Build(
        [&](engine::Scene& sc) { cam = sc.CreateGameObject("Camera")->AddComponent<engine::Camera>(); });
    // Copies of the references outlive the row's own entries, so each original target can still be
    // checked after it has left the list.
    std::vector<engine::Ref<engine::GameObject>> held(level->m_jumpersList.begin(),
                                                      level->m_jumpersList.end());
    const std::size_t objects = level->m_game->transform().childCount();
    float last = level->JumperZ(5);
    for (int i = 0; i < 40; ++i) {
        // The camera is moved ahead before the avatar. The slot about to be added lies at most 50
        // past the last one, so with a lead of 1000 it is sure to be behind the view.
        cam->transform().position({0, 5, last + 1000});
        FlyTo(level->JumperZ(4) + 0.1f);
        ASSERT_EQ(level->m_jumpersList.size(), 6u);
        EXPECT_GE(level->JumperZ(5) - last, 25);
        EXPECT_LE(level->JumperZ(5) - last, 50);
        last = level->JumperZ(5);
        EXPECT_FALSE(level->m_jumpersList.back());
    }
    for (const auto& go : held) EXPECT_FALSE(go);
    // Forty slots were added, so cloning even into some of them would show up as more children
    // under the level root than at the start.
    EXPECT_LE(level->m_game->transform().childCount(), objects) << "no clones made for empty slots";
}

// A retired target out of sight leaves the physics world with the frame; in sight it still
// stands (and can be hit) for its last second.
TEST_F(LevelBuilder, ARetiredTargetOutOfSightLeavesThePhysicsWorldAtOnce) {
    // The plain markers have no collider and a ray would pass through them, so this test needs a
    // target with a box.
    level->scene().RegisterTemplate({"Solid", [](engine::Scene& sc) {
                                         engine::GameObject* go = sc.CreateGameObject("Solid");
                                         go->AddComponent<engine::BoxCollider>()->size({4, 2, 4});
                                         return go;
                                     }});
    level->m_staticBouncePrefabs = {level->scene().FindTemplate("Solid")};
    engine::Camera* cam = nullptr;
    level->scene().Build(
        [&](engine::Scene& sc) { cam = sc.CreateGameObject("Camera")->AddComponent<engine::Camera>(); });
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(level->scene());
    for (const bool outOfSight : {false, true}) {
        SCOPED_TRACE(outOfSight);
        // Each pass builds a fresh level, so the second does not inherit a row the first has
        // already shifted.
        Generate(0);
        const float oldestZ = level->JumperZ(0);
        // Casts a ray straight down at the oldest target's place, from height 10 to -10; a hit
        // means that its collider is still in the physics world.
        auto standing = [&] {
            engine::RaycastHit hit;
            return world.Raycast({0, 10, oldestZ}, {0, -1, 0}, hit, 20);
        };
        ASSERT_TRUE(standing());
        // The camera stands either 1000 beyond the oldest target, leaving it behind the view, or
        // 10 short of it, with the target ahead.
        cam->transform().position({0, 5, outOfSight ? oldestZ + 1000 : oldestZ - 10});
        FlyTo(level->JumperZ(4) + 0.1f);
        EXPECT_EQ(standing(), !outOfSight);
        Frames(static_cast<int>(1.1f / kFrame));
        EXPECT_FALSE(standing()) << "gone a second later at the latest";
    }
}

// The avatar stops 0.1 short of the third to last rider and then 0.1 past it, so the last position
// read in between is the one the new rider is spaced from. Streamed riders stand 10 to 16 apart,
// wider than the 5 to 10 used when the level is built.
TEST_F(LevelBuilder, RidersStreamPastTheThirdToLast) {
    Generate(0);
    FlyTo(Z(level->m_bikeDriversList[2]) - 0.1f);
    const float last = Z(level->m_bikeDriversList.back());
    FlyTo(Z(level->m_bikeDriversList[2]) + 0.1f);
    ASSERT_EQ(level->m_bikeDriversList.size(), 5u);
    const float added = Z(level->m_bikeDriversList.back()) - last;
    EXPECT_GE(added, 10);
    EXPECT_LE(added, 16);
}

TEST_F(LevelBuilder, NothingStreamsWhileTheAvatarWaits) {
    Generate(0);
    const float lastZ = Z(level->m_jumpersList.back());
    // Far past every slot, which ends at 75 + 5 * 50 = 325 at the most, so only the waiting flag
    // can be holding the rows back.
    Data::s_playerPosition = {0, 0, 10000};
    Frames(3);
    EXPECT_FLOAT_EQ(Z(level->m_jumpersList.back()), lastZ);
}

TEST_F(LevelBuilder, ANewLevelReplacesTheOldOne) {
    Generate(0);
    engine::Ref<engine::GameObject> oldRoot = level->m_game;
    engine::Ref<engine::GameObject> oldTarget = level->m_jumpersList.front();
    // Generate also runs a frame, by the end of which the old root and its targets are destroyed.
    // The instance pointer must then name the new avatar, not the one that went with the old root.
    Generate(0);
    EXPECT_FALSE(oldRoot);
    EXPECT_FALSE(oldTarget);
    EXPECT_EQ(level->m_jumpersList.size(), 6u);
    EXPECT_EQ(PlayerController::Instance, level->m_player->GetComponent<PlayerController>());
}

// Placement replaces only z and keeps the template's own x and y: the zone's z of 3 becomes 15,
// while 1.5 and 0.7 stay. The obstacle stands on the jump line at 17.
TEST_F(LevelBuilder, LevelStartPlacesTheRampZoneAheadOfTheAvatarAtItsOwnHeight) {
    Generate(0);
    ASSERT_TRUE(level->m_jumpZone);
    EXPECT_EQ(level->m_jumpZone->transform().position(), glm::vec3(1.5f, 0.7f, 15));
    EXPECT_EQ(level->m_obstacle->transform().position(), glm::vec3(0, 2.2f, 17));
    EXPECT_EQ(level->m_currentFlySign->transform().position(), glm::vec3(-3, 0, 15));
    EXPECT_FALSE(level->m_maxFlySign) << "no record sign up to 10 m";
}

// The limit is strict: a record of exactly 10 gets no sign, 10.5 does. Distance counts from the
// jump line, so that sign stands at 10.5 + 17 = 27.5.
TEST_F(LevelBuilder, RecordSignStandsAtTheRecordBeyondTenMetres) {
    for (float record : {10.0f, 10.5f}) {
        Stats::MaxFlyDistance(record);
        Generate(0);
        EXPECT_EQ(static_cast<bool>(level->m_maxFlySign), record > 10) << record;
    }
    EXPECT_FLOAT_EQ(level->m_maxFlySign->transform().position().z, 10.5f + 17);
}

// With two templates, never repeating an index means strict alternation. The first pick is b, so
// the loop expects a on even turns and b on odd ones. A list of one has no other index to offer,
// so its only template must come back each time.
TEST_F(LevelBuilder, RiderPickerNeverRepeatsAnIndex) {
    const engine::Template* a = scene->FindTemplate("Rider0");
    const engine::Template* b = scene->FindTemplate("Rider1");
    EXPECT_EQ(level->GetRandomBike({a, b}), b) << "the first pick is never index 0";
    for (int i = 0; i < 20; ++i) EXPECT_EQ(level->GetRandomBike({a, b}), i % 2 ? b : a);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(level->GetRandomBike({a}), a);
}

}  // namespace
}  // namespace runtest
