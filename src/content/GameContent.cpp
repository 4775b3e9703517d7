/*
 * Assembles the game scene in one pass, inside the callback given to Scene::Build. Layers, view
 * and camera come first, then the objects that hold assets, map and level. BuildCatalogue
 * registers the templates and stores pointers to them in those holders, and BuildMap clones the
 * final segment from one of them. Services, UI, feedback and the run objects follow. Results pass
 * between steps as pointers, so the order matters: the catalogue needs the holders, the map needs
 * the catalogue, and the game needs the UI hub.
 */
#include "content/GameContent.h"

#include <string>

#include "content/AvatarTemplate.h"
#include "content/CameraRig.h"
#include "content/Chest.h"
#include "content/Feedback.h"
#include "content/Kit.h"
#include "content/MapSegments.h"
#include "content/RampZone.h"
#include "content/Skins.h"
#include "content/Targets.h"
#include "content/Tuning.h"
#include "content/Workshop.h"
#include "content/layouts/BuildUI.h"
#include "content/layouts/RunDisplay.h"
#include "cosmetics/HatMenu.h"
#include "fx/VibroProc.h"
#include "merge/InventoryController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldBend.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/TouchSurface.h"
#include "services/InstallServices.h"
#include "ui/NativeRateInApp.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "world/AssetsContainer.h"
#include "world/CameraController.h"
#include "world/GameUI.h"
#include "world/LevelController.h"
#include "world/MapController.h"

namespace liftoff::content {
namespace {

using ::content::BuildAvatar;

// Registers the builder, then fetches the template back by name, because callers store the
// pointer. The lookup goes by name alone, so names must be unique; the loops below add a number
// for that reason.
const engine::Template* Register(engine::Scene& s, const std::string& name,
                                 std::function<engine::GameObject*(engine::Scene&)> build) {
    s.RegisterTemplate({name, std::move(build)});
    return s.FindTemplate(name);
}

// Switches off contacts pair by pair. Pairs not listed here keep the physics world's own setting.
void SetUpLayers(engine::Scene& s) {
    auto& physics = engine::PhysicsWorld::Of(s);
    using namespace kit;
    physics.IgnoreLayerCollision(kLayerAvatar, kLayerBike);
    physics.IgnoreLayerCollision(kLayerAvatar, kLayerGear);
    physics.IgnoreLayerCollision(kLayerBike, kLayerGear);
    physics.IgnoreLayerCollision(kLayerGear, kLayerGear);
    // The list includes the ride base itself, so two ride bases ignore each other as well as the
    // avatar, bike and gear.
    for (int l : {kLayerAvatar, kLayerBike, kLayerGear, kLayerRideBase})
        physics.IgnoreLayerCollision(kLayerRideBase, l);
    // Covers layer numbers 0 to 31, the board's own among them, so objects on the board layer
    // touch nothing unless a pair is turned on again.
    for (int l = 0; l < 32; ++l) physics.IgnoreLayerCollision(kLayerBoard, l);
}

// Fills the prefab fields of the three holders. It must run before BuildMap, which dereferences
// m_finalPrefabs.
void BuildCatalogue(engine::Scene& s, AssetsContainer& assets, LevelController& level, MapController& map) {
    level._playerPrefab = Register(s, "Avatar", BuildAvatar);
    level._jumpZonePrefab = Register(s, "JumpZone", ::content::BuildJumpZone);
    level._obstaclePrefab = Register(s, "Obstacle", ::content::BuildObstacle);
    level._currentFlySignPrefab = Register(s, "FlySign", ::BuildCurrentFlySign);
    level._maxFlySignPrefab = Register(s, "RecordSign", ::BuildMaxFlySign);
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the template keeps the builder, which can run
        // after the loop has ended; a reference to i would dangle. For i = 2 this registers
        // "Bouncer2", whose builder calls BuildBouncer with 2, and puts it at position 2 in the
        // list.
        level.m_staticBouncePrefabs.push_back(
            Register(s, "Bouncer" + std::to_string(i),
                     [i](engine::Scene& sc) { return ::content::BuildBouncer(sc, i); }));
        level.m_dynamicPrefabs.push_back(
            Register(s, "TargetRider" + std::to_string(i),
                     [i](engine::Scene& sc) { return ::content::BuildTargetRider(sc, i); }));
    }
    for (int i = 0; i < 2; ++i)
        level.m_staticDeathPrefabs.push_back(
            Register(s, "DeathWall" + std::to_string(i),
                     [i](engine::Scene& sc) { return ::content::BuildDeathWall(sc, i); }));
    assets.m_skateTramplin = Register(s, "SkateRamp", ::content::BuildSkateRamp);
    // The returned pointer is dropped because BuildTreasureChest finds this template by name. Keep
    // this line ahead of the chest's.
    Register(s, ::content::kFlyingDiamondTemplate, ::content::BuildFlyingDiamond);
    assets.m_chest = Register(s, "Chest", ::content::BuildTreasureChest);
    assets.m_fx.dropSmoke = Register(s, "DropSmoke", ::content::BuildDust);
    assets.m_fx.splash = Register(s, "Splash", ::content::BuildSplash);
    assets.m_fx.confetti = Register(s, "Confetti", ::content::BuildConfetti);
    // Effects cloned per event in play (a puff per ground contact point, one splash and one
    // confetti burst per landing): their first clones are made now, not in the landing.
    s.ReserveClones(*assets.m_fx.dropSmoke, 64);
    s.ReserveClones(*assets.m_fx.splash, 2);
    s.ReserveClones(*assets.m_fx.confetti, 2);
    ::content::skins::FillCatalogue(s, assets);
    map.m_finalPrefabs = Register(s, "FinalSegment", ::content::BuildFinalSegment);
}

// Copies the tuning constants into the components' fields. It runs after BuildMap, so a value that
// shapes the map's layout has to be read straight from tuning there, as the segment lengths are.
void Tune(GameManager& gm, LevelController& level, MapController& map) {
    gm.m_baseJetFlyUpVector = tuning::kBaseJetFlyUpVector;
    gm.m_baseJetFlyUpTime = tuning::kBaseJetFlyUpTime;
    gm.m_upgradeFlyUpVector = tuning::kUpgradeFlyUpVector;
    gm.m_upgradeFlyUpTime = tuning::kUpgradeFlyUpTime;
    gm.m_baseJetFlyForwardVector = tuning::kBaseJetFlyForwardVector;
    gm.m_baseJetFlyForwardTime = tuning::kBaseJetFlyForwardTime;
    gm.m_upgradeJetFlyForwardVector = tuning::kUpgradeJetFlyForwardVector;
    gm.m_upgradeJetFlyForwardTime = tuning::kUpgradeJetFlyForwardTime;
    gm.m_maxHeight = tuning::kMaxHeight;
    gm.m_jetFlyAngle = tuning::kJetFlyAngle;

    level.m_jumpZonePositionZ = tuning::kJumpZonePositionZ;
    level.m_obstaclePositionZ = tuning::kObstaclePositionZ;
    level.m_firstJumperPosition = tuning::kFirstJumperPosition;
    level.m_firstJumpersAmount = tuning::kFirstJumpersAmount;
    level.m_jumperMinDistance = tuning::kJumperMinDistance;
    level.m_jumperMaxDistance = tuning::kJumperMaxDistance;
    level.m_firstDynamicTargetPosition = tuning::kFirstDynamicTargetPosition;
    level.m_dynamicTargetAmount = tuning::kDynamicTargetAmount;
    level.m_dynamicTargetMinDistance = tuning::kDynamicTargetMinDistance;
    level.m_dynamicTargetMaxDistance = tuning::kDynamicTargetMaxDistance;
    level.m_tramplinChanceFactor = tuning::kTramplinChanceFactor;
    level.m_tramplinDeathPrefabOffset = tuning::kTramplinDeathPrefabOffset;

    map.m_finalPrefabLenght = tuning::kFinalSegmentLength;
}

// The map: the hand-made segments end to end, then one final segment.
void BuildMap(engine::Scene& s, MapController& map) {
    // Marks where the next segment starts. With start s and lengths a, b and c, the segments sit
    // at s, s + a and s + a + b, and the final one at s + a + b + c.
    float z = tuning::kMapStart;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* seg = ::content::BuildSegment(s, i);
        seg->transform().SetParent(&map.transform(), false);
        seg->transform().localPosition(glm::vec3(0, 0, z));
        // The length must agree with what BuildSegment makes for the same index, or a gap or an
        // overlap appears before the next segment. Adding a segment means raising the loop's limit
        // and extending this table together.
        z += tuning::kSegmentLengths[i];
    }
    // The quaternion takes w first, so (1, 0, 0, 0) means no rotation.
    s.Instantiate(*map.m_finalPrefabs, glm::vec3(0, 0, z), glm::quat(1, 0, 0, 0), &map.transform());
}

// The sun, the sky light and fog, and the world bend; the camera rig is built separately.
void BuildView(engine::Scene& s) {
    // These are static settings, not parts of the scene, so they stay in force until something
    // assigns them again.
    engine::RenderSettings::ambientMode = engine::AmbientMode::Trilight;
    engine::RenderSettings::ambientSkyColor = {0.62f, 0.65f, 0.75f, 1};
    engine::RenderSettings::ambientEquatorColor = {0.53f, 0.54f, 0.62f, 1};
    engine::RenderSettings::ambientGroundColor = {0.43f, 0.42f, 0.47f, 1};
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = {0.85f, 0.72f, 0.72f, 1};
    engine::RenderSettings::fogStartDistance = 60;
    engine::RenderSettings::fogEndDistance = 260;
    engine::GameObject* sun = s.CreateGameObject("Sun");
    // Angles in degrees: the light is tilted by 50 and turned 30 to one side, so shading falls
    // across objects at a slant.
    sun->transform().rotation(engine::Transform::Euler(glm::vec3(50, -30, 0)));
    sun->AddComponent<engine::Light>()->intensity(0.62f);
    s.CreateGameObject("WorldBend")->AddComponent<engine::WorldBend>();
}

}  // namespace

void BuildGameScene(engine::Scene& scene, const GameConfig& config) {
    // The lambda captures config by reference, so it relies on being run before BuildGameScene
    // returns.
    scene.Build([&](engine::Scene& s) {
        SetUpLayers(s);
        BuildView(s);
        CameraController* rig = BuildCameraRig(s);

        // The holders start out empty. They are created ahead of BuildCatalogue because it writes
        // template pointers straight into them.
        auto* assets = s.CreateGameObject("Assets")->AddComponent<AssetsContainer>();
        auto* map = s.CreateGameObject("Map")->AddComponent<MapController>();
        // Built before the catalogue, so the workshop can't look up the catalogue's templates
        // while it is being built. The inventory pointer is kept for the level and for the
        // workshop hints.
        InventoryController* inventory = ::content::BuildWorkshop(s, *rig);
        auto* level = s.CreateGameObject("Level")->AddComponent<LevelController>();
        BuildCatalogue(s, *assets, *level, *map);
        // The store button's picture cycles through these icons.
        assets->m_shopSprite = {"hat", "crown", "cap", "star"};
        BuildMap(s, *map);
        level->m_inventoryController = inventory;

        ServicesConfig services;
        services.headless = config.headless;
        services.dev = config.dev;
        services.configDir = config.configDir;
        services.stateDir = config.stateDir;
        services.consent = config.consent;
        services.ads = config.ads;
        InstallServices(s, services);
        // The hub has to exist before the hints are attached and before Game receives it below.
        UIProc* hub = BuildUI(s, config);
        ::content::AttachWorkshopHints(*inventory, *hub);
        ::content::BuildFeedback(s);
        s.CreateGameObject("NativeRateInApp")->AddComponent<NativeRateInApp>();

        // Data, GameManager and Game share this one object, so each can be reached from the others
        // as a sibling component.
        engine::GameObject* run = s.CreateGameObject("GameManager");
        run->AddComponent<Data>();
        auto* gm = run->AddComponent<GameManager>();
        // Waits until here because it needs the GameManager as well as the level and the map.
        Tune(*gm, *level, *map);
        gm->m_isAutoPlay = config.autoplay;
        // The one dev switch sets both flags here and also goes to the services above, so these
        // can't be turned on separately through the config.
        gm->m_isDevelopmentBuild = config.dev;
        gm->m_isDevMode = config.dev;
        auto* game = run->AddComponent<Game>();
        game->m_ui = hub;

        s.CreateGameObject("TouchSurface")->AddComponent<TouchSurface>();
    });
}

}  // namespace liftoff::content
