// Dressing the real avatar of the whole game: the setters with good and bad numbers, the bike
// parts, the visible skeleton following the ragdoll, the hat's flight and the hat selector.
#include <gtest/gtest.h>

#include <set>

#include "content/AvatarRig.h"
#include "content/Skins.h"
#include "cosmetics/HatMenu.h"
#include "cosmetics/SkinChange.h"
#include "cosmetics/SkinSwitchTemp.h"
#include "fx/EffectProc.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/core/TemplatePool.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "run/Data.h"
#include "run/JetapackFxController.h"
#include "run/RunFixture.h"
#include "world/AssetsContainer.h"
#include "world/LevelController.h"

namespace {

namespace skins = content::skins;

class Dressing : public runtest::RunFixture {
protected:
    void Start() {
        BuildGame();
        Frames(3);
        ASSERT_NE(SkinChange::Instance, nullptr);
    }
    SkinChange& Skins() { return *SkinChange::Instance; }
    // Which entries of a switchable list are on.
    static std::vector<int> Shown(const std::vector<engine::Ref<engine::GameObject>>& list) {
        std::vector<int> on;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] && list[i]->activeSelf()) on.push_back(static_cast<int>(i));
        return on;
    }
    void Restart() {
        Game::Instance->Restart();
        Frames(3);
    }
};

struct SetterCase {
    const char* name;
    void (*set)(int n);
    int (*worn)();
    std::vector<engine::Ref<engine::GameObject>>* (*list)();  // nullptr: a cloned model
    const char* missing;                                      // logged for a number that names no item
};

const SetterCase kSetters[] = {
    {"jetpack", [](int n) { SkinChange::Instance->SetJetPack(n); },
     [] { return SkinChange::Instance->look().jetpack; }, nullptr, "MISSING JETPACK SKIN CONFIG"},
    {"character", [](int n) { SkinChange::Instance->SetCharSkin(n); },
     [] { return SkinChange::Instance->look().charSkin; },
     [] { return &SkinChange::Instance->m_charFlySkin; }, "MISSING CHARACTER SKIN CONFIG"},
    {"bike", [](int n) { SkinChange::Instance->SetBikeSkin(n); },
     [] { return SkinChange::Instance->look().bike; }, [] { return &SkinChange::Instance->m_bikeSkin; },
     "MISSING BIKE SKIN CONFIG"},
};

TEST_F(Dressing, EachSetterWearsAValidNumberAndFallsBackToTheFirstItemOnABadOne) {
    Start();
    for (const SetterCase& c : kSetters) {
        SCOPED_TRACE(c.name);
        for (auto [number, expected, logged] :
             {std::tuple{3, 3, false}, {99, 0, true}, {-1, 0, true}, {5, 5, false}}) {
            logs.clear();
            c.set(number);
            Frame();  // the replaced clone goes at the end of the frame
            EXPECT_EQ(c.worn(), expected) << "number " << number;
            EXPECT_EQ(Logged(c.missing), logged) << "number " << number;
            if (c.list) {
                EXPECT_EQ(Shown(*c.list()), std::vector<int>{expected});
            } else {
                // One jetpack on the back, and the flames are its own.
                ASSERT_TRUE(Skins().m_flyJetpack);
                EXPECT_EQ(Skins().m_flyJetpackRoot->transform().childCount(), 1);
                ASSERT_TRUE(Skins().m_flyFx);
                EXPECT_EQ(&Skins().m_flyFx->gameObject(), Skins().m_flyJetpack.get());
            }
        }
    }
}

TEST_F(Dressing, StoredNumbersAreWornAtEveryStartAndBadOnesFallBack) {
    Stats::JetpackSkin(6);
    Stats::CharSkin(9);
    Stats::BikeSkin(4);
    Stats::HatSkinsOpened(3);
    Stats::HatSkin(2);
    Start();
    EXPECT_EQ(Skins().look(), (SkinChange::Look{6, 9, 4, 2, {0, 0, 0}}));
    Stats::JetpackSkin(40);
    Stats::CharSkin(-3);
    Stats::BikeSkin(8);
    Stats::HatSkin(-9);
    Restart();
    EXPECT_EQ(Skins().look(), (SkinChange::Look{0, 0, 0, 0, {0, 0, 0}}));
    EXPECT_TRUE(Logged("MISSING HAT CONFIG"));
}

// An avatar is built for every run: of its skins, bikes and part levels it makes only those
// worn, each when first worn, and keeps them for the rest of its life.
TEST_F(Dressing, AnAvatarMakesOnlyTheLooksItWearsAndKeepsThem) {
    Stats::CharSkin(4);
    Stats::BikeSkin(2);
    Start();
    SkinChange& s = Skins();
    auto made = [](const std::vector<engine::Ref<engine::GameObject>>& list) {
        std::vector<int> m;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]) m.push_back(static_cast<int>(i));
        return m;
    };
    EXPECT_EQ(made(s.m_charFlySkin), std::vector<int>{4});
    EXPECT_EQ(made(s.m_bikeSkin), std::vector<int>{2});
    for (const auto* parts : {&s.m_bikeBodies, &s.m_bikeRudders, &s.m_bikeWheels})
        EXPECT_EQ(made(*parts), std::vector<int>{0});
    ASSERT_TRUE(s.m_charMesh);
    EXPECT_EQ(&s.m_charMesh->gameObject(), s.m_charFlySkin[4].get());

    engine::GameObject* first = s.m_charFlySkin[4].get();
    s.SetCharSkin(7);
    s.SetCharSkin(4);
    Frame();
    EXPECT_EQ(made(s.m_charFlySkin), (std::vector<int>{4, 7}));
    EXPECT_EQ(s.m_charFlySkin[4].get(), first) << "worn again, not made again";
    EXPECT_EQ(Shown(s.m_charFlySkin), std::vector<int>{4});
    // A made look is drawn with the part it belongs to.
    EXPECT_EQ(s.m_charFlySkin[7]->layer(), s.gameObject().layer());
    EXPECT_EQ(s.m_bikeSkin[2]->layer(), s.m_bikeCollider[2]->layer());
}

struct PartCase {
    int id, level;
    int part;                // which of the three lists
    std::vector<int> shown;  // levels on afterwards
    int worn;                // the look's level of that part
};

TEST_F(Dressing, ABikePartShowsOnlyTheLevelAskedForAndPulses) {
    const PartCase cases[] = {
        {2, 3, 2, {3}, 3}, {5, 0, 2, {0}, 0}, {-1, 4, 2, {4}, 4},
        {0, 4, 0, {4}, 4}, {1, 2, 1, {2}, 2}, {1, 9, 1, {}, -1},
    };
    Start();
    for (const PartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "SetBikePart(" << c.id << ", " << c.level << ")");
        SkinChange& s = Skins();
        s.SetBikePart(c.id, c.level);
        const std::vector<engine::Ref<engine::GameObject>>* lists[] = {&s.m_bikeBodies, &s.m_bikeRudders,
                                                                       &s.m_bikeWheels};
        EXPECT_EQ(Shown(*lists[c.part]), c.shown);
        EXPECT_EQ(s.look().parts[static_cast<std::size_t>(c.part)], c.worn);
        // The runners of the part pulse, the others stay still.
        std::vector<engine::Ref<EffectProc>> pulsed = c.part == 2   ? s._wheelsFx
                                                      : c.part == 1 ? std::vector{s._rudderFx}
                                                                    : std::vector{s._bodyFx};
        ASSERT_FALSE(pulsed.empty());
        for (auto& fx : pulsed) EXPECT_TRUE(fx && fx->HasEffects());
        Frames(30);  // 0.5 s: the pulse is over and the scale is back
        for (auto& fx : pulsed) {
            EXPECT_FALSE(fx->HasEffects());
            EXPECT_NEAR(fx->transform().localScale().x, 1.0f, 1e-4f);
        }
    }
}

TEST_F(Dressing, TheSkinsBonesAreWhereTheRagdollsBonesAreAfterAFall) {
    Start();
    SkinChange& s = Skins();
    const std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::GameObject>> pairs[] = {
        {s.m_mainFlyBones.foreArmL, s.m_visibleFlyBones.foreArmL},
        {s.m_mainFlyBones.foreArmR, s.m_visibleFlyBones.foreArmR},
        {s.m_mainFlyBones.head, s.m_visibleFlyBones.head},
        {s.m_mainFlyBones.lowerLegL, s.m_visibleFlyBones.lowerLegL},
        {s.m_mainBikeBones.Koleso1, s.m_visibleBikeBones.Koleso1},
        {s.m_mainBikeBones.Steering, s.m_visibleBikeBones.Steering},
    };
    const glm::vec3 handAtStart = s.m_mainFlyBones.foreArmL->transform().position();
    Avatar().EnableRagdoll();
    Avatar().SetRagdollVelocity(glm::vec3(3, 6, 9));
    Frames(40);
    for (auto& [main, visible] : pairs) {
        ASSERT_TRUE(main && visible);
        EXPECT_EQ(visible->transform().parent(), &main->transform()) << visible->name();
        EXPECT_LT(glm::length(visible->transform().position() - main->transform().position()), 1e-4f)
            << visible->name();
        EXPECT_GT(glm::dot(visible->transform().rotation(), main->transform().rotation()), 0.9999f);
    }
    // The ragdoll did move: the hand is far from where it started.
    EXPECT_GT(glm::length(s.m_mainFlyBones.foreArmL->transform().position() - handAtStart), 0.5f);
}

TEST_F(Dressing, HeadgearSkinsRefuseTheHatAndTheChoiceComesBackOnTheNextSkin) {
    Stats::HatSkin(-1);  // the first VIP hat
    Start();
    EXPECT_EQ(Skins().look().hat, -1);
    for (int skin : {15, 18}) {
        Skins().SetCharSkin(skin);
        Frame();
        EXPECT_FALSE(Skins().m_flyHat) << skin;
        EXPECT_EQ(Skins().look().hat, std::nullopt);
        // The selector starting again (its start may come after the avatar's) keeps it off.
        HatMenu::Instance->SetHat(Stats::HatSkin());
        EXPECT_FALSE(Skins().m_flyHat);
    }
    Skins().SetCharSkin(14);
    EXPECT_EQ(Skins().look().hat, -1);
    EXPECT_EQ(Stats::HatSkin(), -1);
}

TEST_F(Dressing, TheSelectorCyclesOwnedHatsThenTheVipOnesAndShowsTheNextIcon) {
    Start();
    HatMenu& menu = *HatMenu::Instance;
    const int vip = skins::kVipHatCount, regular = skins::kHatCount;
    // A fresh profile: hat 0 worn, one regular hat owned, the icon of the last VIP hat.
    EXPECT_EQ(menu.m_txtHats->text(), std::to_string(vip + 1) + " / " + std::to_string(vip + regular));
    EXPECT_EQ(menu.m_imgHat->sprite()->name(), skins::HatIconName(-vip));
    menu.onClickChangeHat();
    EXPECT_EQ(Stats::HatSkin(), -vip);
    Stats::HatSkinsOpened(3);
    Stats::HatSkin(0);
    std::vector<int> cycle;
    for (int i = 0; i < 6; ++i) {
        menu.onClickChangeHat();
        cycle.push_back(Stats::HatSkin());
        EXPECT_EQ(Skins().look().hat, Stats::HatSkin());
    }
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, -2, -1, 0, 1}));
    // At hat 1 the next is 2; at -2 the next is -1; at -1 the next is regular hat 0.
    const std::pair<int, int> icons[] = {{1, 2}, {-2, -1}, {-1, 0}, {2, -vip}};
    for (auto [worn, next] : icons) {
        menu.SetHat(worn);
        EXPECT_EQ(menu.m_imgHat->sprite()->name(), skins::HatIconName(next)) << worn;
    }
}

TEST_F(Dressing, WithoutVipHatsTheSelectorWrapsToTheFirstHatAndShowsItsIcon) {
    Start();
    AssetsContainer::Instance->m_hatSkinsVip.clear();
    Stats::HatSkinsOpened(2);
    HatMenu& menu = *HatMenu::Instance;
    menu.m_maxHats = skins::kHatCount;
    menu.SetHat(1);
    EXPECT_EQ(menu.m_imgHat->sprite()->name(), skins::HatIconName(0));
    EXPECT_EQ(menu.m_txtHats->text(), "2 / " + std::to_string(skins::kHatCount));
    Stats::HatSkin(1);
    menu.onClickChangeHat();
    EXPECT_EQ(Stats::HatSkin(), 0);
}

TEST_F(Dressing, HatIconsAreMadeOnlyWhenTheSelectorAsksAndOnce) {
    // Nothing at start-up but the icon the selector shows (icons live for the whole process,
    // so count what this start adds); it comes from the hat's model.
    auto made = [] {
        int n = 0;
        for (int hat = -skins::kVipHatCount; hat < skins::kHatCount; ++hat)
            n += engine::Sprites::Made(skins::HatIconName(hat));
        return n;
    };
    const int before = made();
    Start();
    EXPECT_LE(made() - before, 1);
    const engine::Sprite* icon = engine::Sprites::Get(skins::HatIconName(3));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(engine::Sprites::Get(skins::HatIconName(3)), icon);
    EXPECT_GT(icon->layers().size(), 2u);  // an outline and the hat's colours
    // Inside the party hat's cone near the middle, outside in the corner.
    EXPECT_LT(icon->Distance(0, icon->size() * 0.5f), 0);
    EXPECT_GT(icon->Distance(0, glm::vec2(1, 1)), 0);
}

struct FlightCase {
    const char* name;
    int hat;
    bool useRandom;
    int requests;
    bool flies;  // for certain
};

TEST_F(Dressing, TheHatFliesOffOnceAndNeverTheFirstHat) {
    const FlightCase cases[] = {
        {"the first hat stays", 0, false, 3, false},
        {"another hat flies once", 2, false, 3, true},
        {"a VIP hat flies once", -2, false, 2, true},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Stats::HatSkinsOpened(3);
        Stats::HatSkin(c.hat);
        if (!scene)
            Start();
        else
            Restart();
        SkinChange& s = Skins();
        engine::GameObject* hat = s.m_flyHat.get();
        ASSERT_NE(hat, nullptr);
        for (int i = 0; i < c.requests; ++i) s.HatDetach(c.useRandom, 0);
        Frames(10);
        EXPECT_EQ(s.hatHasFlown(), c.flies);
        EXPECT_EQ(s.m_flyHair->enabled(), c.flies);
        if (!c.flies) {
            EXPECT_EQ(s.m_flyHat.get(), hat);
            continue;
        }
        // The worn hat has given way to its thrown form, which lies where the level is.
        engine::GameObject* thrown = s.m_flyHat.get();
        ASSERT_NE(thrown, nullptr);
        EXPECT_NE(thrown, hat);
        EXPECT_EQ(thrown->transform().parent(), &LevelController::Instance->m_game->transform());
        EXPECT_EQ(thrown->transform().childCount(), 0);
        EXPECT_EQ(thrown->GetComponent<engine::MeshRenderer>()->mesh().get(),
                  content::skins::HatLook(c.hat).get());
        std::vector<engine::Rigidbody*> bodies;
        thrown->GetComponents(bodies);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_FLOAT_EQ(bodies[0]->mass(), 10);
        EXPECT_EQ(s.m_flyHatRigidbody.get(), bodies[0]);
    }
}

// The thrown hat comes from the clone pool once it has been thrown in earlier runs: each
// throw starts from rest and flies off with the avatar's own push, never with the speed or
// spin of the last throw, and the reused hat looks like the hat worn now.
TEST_F(Dressing, AReusedThrownHatStartsFromRestWithTheHatWornNow) {
    Stats::HatSkinsOpened(3);
    const int hats[] = {1, 1, 1, 2, 2, 2};
    std::set<engine::GameObject*> seen;
    const std::size_t reusesBefore = scene ? scene->pool().reuses() : 0;
    for (std::size_t run = 0; run < std::size(hats); ++run) {
        SCOPED_TRACE(run);
        Stats::HatSkin(hats[run]);
        if (!scene)
            Start();
        else
            Restart();
        SkinChange& s = Skins();
        s.HatDetach(false, 0);
        Frame();
        ASSERT_TRUE(s.hatHasFlown());
        engine::Rigidbody* body = s.m_flyHatRigidbody.get();
        ASSERT_NE(body, nullptr);
        const engine::Transform& avatar = s.transform();
        const glm::vec3 push = Data::s_velocity + 5.0f * avatar.forward() + 5.0f * avatar.up();
        // Pushed this frame, after its steps: exactly the push, no spin.
        EXPECT_NEAR(glm::length(body->velocity() - push), 0, 1e-3f);
        EXPECT_NEAR(glm::length(body->angularVelocity()), 0, 1e-6f);
        EXPECT_EQ(s.m_flyHat->GetComponent<engine::MeshRenderer>()->mesh().get(),
                  content::skins::HatLook(hats[run]).get());
        seen.insert(s.m_flyHat.get());
        // Let it fly, tumble and land, so the next run's clone has had a life to forget.
        Frames(90);
    }
    EXPECT_GE(scene->pool().reuses() - reusesBefore, 2u) << "thrown hats were taken from the pool";
    EXPECT_LT(seen.size(), std::size(hats));
}

TEST_F(Dressing, AboutHalfOfTheRandomRequestsKeepTheHatOn) {
    Stats::HatSkinsOpened(3);
    Stats::HatSkin(1);
    Start();
    int flown = 0;
    for (int run = 0; run < 60; ++run) {
        Restart();
        Skins().HatDetach(true, 0);
        Frames(3);
        flown += Skins().hatHasFlown();
    }
    EXPECT_GT(flown, 15);
    EXPECT_LT(flown, 45);
}

TEST_F(Dressing, AHatGoneWithItsLevelDuringTheFlightIsLeftAlone) {
    Stats::HatSkinsOpened(3);
    Stats::HatSkin(1);
    Start();
    Skins().HatDetach(false, 0);
    Frames(2);  // flying now, the second push is 0.06 s away
    ASSERT_TRUE(Skins().hatHasFlown());
    scene->Destroy(Skins().m_flyHat.get());
    Frames(10);  // no crash, and the hair shows all the same
    EXPECT_TRUE(Skins().m_flyHair->enabled());
    EXPECT_FALSE(Skins().m_flyHat);
    // A new hat granted in the air is worn, and stays on for the rest of the run.
    HatMenu::Instance->UnlockNewHat();
    Frame();
    ASSERT_TRUE(Skins().m_flyHat);
    Skins().HatDetach(false, 0);
    Frames(10);
    EXPECT_EQ(Skins().m_flyHat->transform().parent(), &Skins().m_flyHatRoot->transform());
}

TEST_F(Dressing, TheTestSwitcherWalksThroughEveryCharacterAndWraps) {
    Start();
    SkinSwitchTemp switcher;
    const std::pair<int, int> steps[] = {{0, 1}, {17, 18}, {18, 0}, {-7, 0}, {40, 0}};
    for (auto [stored, next] : steps) {
        Stats::CharSkin(stored);
        switcher.SwitchSkin();
        EXPECT_EQ(Stats::CharSkin(), next) << "from " << stored;
        EXPECT_EQ(Skins().look().charSkin, next);
    }
}

// Every template of the catalogue builds a model the shop and the offers can show.
TEST_F(Dressing, EveryCatalogueTemplateBuildsAVisibleModel) {
    Start();
    const AssetsContainer& a = *AssetsContainer::Instance;
    EXPECT_EQ(a.m_jetpackPrefabs.size(), static_cast<std::size_t>(skins::kJetpackCount));
    EXPECT_EQ(a.m_jetpackSkins.size(), a.m_jetpackPrefabs.size());
    EXPECT_EQ(a.m_charSkins.size(), static_cast<std::size_t>(skins::kShopCharacterCount));
    EXPECT_EQ(a.NewSkinsPrefabs().size(), static_cast<std::size_t>(skins::kNewCharacterCount));
    EXPECT_EQ(a.m_bikeSkins.size(), static_cast<std::size_t>(skins::kBikeCount));
    EXPECT_EQ(a.m_hatSkins.size(), static_cast<std::size_t>(skins::kHatCount));
    EXPECT_EQ(a.m_hatSkinsVip.size(), static_cast<std::size_t>(skins::kVipHatCount));
    std::vector<const engine::Template*> all(a.m_jetpackPrefabs.begin(), a.m_jetpackPrefabs.end());
    all.insert(all.end(), a.m_charSkins.begin(), a.m_charSkins.end());
    all.insert(all.end(), a.NewSkinsPrefabs().begin(), a.NewSkinsPrefabs().end());
    all.insert(all.end(), a.m_bikeSkins.begin(), a.m_bikeSkins.end());
    for (const auto& h : a.m_hatSkins) all.push_back(h.hatPrefab);
    for (const auto& h : a.m_hatSkinsVip) all.push_back(h.hatPrefab);
    for (const engine::Template* t : all) {
        ASSERT_NE(t, nullptr);
        engine::GameObject* model = scene->Instantiate(*t, nullptr);
        int triangles = 0;
        for (auto* r : model->GetComponentsInChildren<engine::MeshRenderer>())
            if (r->mesh()) triangles += r->mesh()->triangleCount();
        EXPECT_GT(triangles, 20) << t->name;
        scene->Destroy(model);
    }
    for (std::size_t n = 0; n < a.m_jetpackPrefabs.size(); ++n) {
        engine::GameObject* pack = scene->Instantiate(*a.m_jetpackPrefabs[n], nullptr);
        auto* fx = pack->GetComponent<JetapackFxController>();
        ASSERT_NE(fx, nullptr);
        EXPECT_TRUE(fx->m_throttleFx && fx->m_ignitionFx);
        EXPECT_FALSE(fx->m_throttleFx->activeSelf());  // the flames wait for the thrust
        scene->Destroy(pack);
    }
    Frame();
}

}  // namespace

namespace {
// The number the next mesh will get: meshes are numbered as they are made.
std::uint64_t NextMeshId() {
    return engine::Mesh().id();
}
std::set<const engine::Mesh*> AvatarMeshes() {
    std::set<const engine::Mesh*> meshes;
    for (const engine::GameObject* go :
         {&PlayerController::Instance->gameObject(), &SkinChange::Instance->gameObject()})
        for (const engine::MeshRenderer* r : go->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->mesh()) meshes.insert(r->mesh().get());
    return meshes;
}
}  // namespace

// Meshes are built once per look and shared: every restart dresses the new avatar in the very
// meshes of the last one, and going back to a look worn before builds nothing again.
TEST_F(Dressing, EveryRestartAndEveryReturnToALookReuseItsMeshes) {
    Start();
    const int character = Skins().look().charSkin, bike = Skins().look().bike;
    Restart();
    const auto first = AvatarMeshes();
    ASSERT_GT(first.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        Restart();
        EXPECT_EQ(AvatarMeshes(), first) << "restart " << i;
    }
    auto wear = [&](int c, int b) {
        const std::uint64_t before = NextMeshId();
        Skins().SetCharSkin(c);
        Skins().SetBikeSkin(b);
        Frames(1);
        return NextMeshId() - before - 1;  // meshes made to wear it
    };
    wear(15, 6);
    const auto other = AvatarMeshes();
    EXPECT_NE(other, first);
    EXPECT_EQ(wear(character, bike), 0u);
    EXPECT_EQ(AvatarMeshes(), first);
    EXPECT_EQ(wear(15, 6), 0u);
    EXPECT_EQ(AvatarMeshes(), other);
}
