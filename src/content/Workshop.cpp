#include "content/Workshop.h"

#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "content/Kit.h"
#include "content/Looks.h"
#include "merge/InventoryController.h"
#include "merge/InventoryItem.h"
#include "merge/InventorySlot.h"
#include "merge/PartPalette.h"
#include "merge/WndMerge.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelBuilder.h"
#include "platform/render/TextMesh.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "world/CameraController.h"

using engine::GameObject;
using glm::vec3;
using glm::vec4;

namespace content {
namespace {

// The board stands where the menu camera looks with the workshop open: the rig's camera sits
// 0.8 m lower then (the panel's camera move) and looks down 22°.
constexpr float kCameraDrop = 0.8f;      // m
constexpr float kCameraTilt = 22;        // degrees
constexpr float kBoardDistance = 0.8f;   // m in front of the camera, along its view
constexpr float kBoardBelowAxis = 0.1f;  // m below the view axis at that distance
constexpr float kShownHolderY = 0.15f;   // the holder's local y while shown (the panel's 150 / 1000)

constexpr int kColumns = 4, kRows = 3;
constexpr float kCellPitch = 0.08f;  // m between cell centres
constexpr float kTile = 0.071f;      // m, a cell's tile
constexpr float kPlateThickness = 0.016f;
constexpr float kPartSize = 0.054f;    // m, a part's height at level 1
constexpr float kEquipMargin = 0.12f;  // beyond the far edge, in plate units, where the bike zone starts

vec3 CellAt(int row, int col) {
    return vec3((static_cast<float>(col) - (kColumns - 1) * 0.5f) * kCellPitch, 0,
                (static_cast<float>(row) - (kRows - 1) * 0.5f) * kCellPitch);
}

// One level model of a part: its shape by kind, its paint by level, a little larger per level.
std::shared_ptr<engine::Mesh> PartShape(int kind) {
    const char* keys[] = {"workshop.frame", "workshop.handlebar", "workshop.wheels"};
    return looks::Cached(keys[kind], [kind] {
        engine::ModelBuilder m;
        const float s = kPartSize;
        if (kind == Davizuz::Merge::InventoryItem::kFrame) {
            // A diamond frame seen from the side: top tube, down tube, seat tube, chain stay.
            auto bar = engine::MeshBuilder::Box({s * 0.13f, s * 0.13f, 1});
            m.Add(*bar, vec3(0, s * 0.78f, 0), vec3(0, 90, 0), vec3(1, 1, s * 0.9f));
            m.Add(*bar, vec3(s * 0.12f, s * 0.45f, 0), vec3(0, 90, 50), vec3(1, 1, s * 0.95f));
            m.Add(*bar, vec3(-s * 0.3f, s * 0.45f, 0), vec3(90, 0, 0), vec3(1, 1, s * 0.7f));
            m.Add(*bar, vec3(-s * 0.05f, s * 0.1f, 0), vec3(0, 90, 0), vec3(1, 1, s * 0.6f));
        } else if (kind == Davizuz::Merge::InventoryItem::kHandlebar) {
            auto bar = engine::MeshBuilder::Cylinder(s * 0.07f, 1, 8);
            m.Add(*bar, vec3(0, s * 0.8f, 0), vec3(0, 0, 90), vec3(1, s * 1.1f, 1));
            m.Add(*bar, vec3(0, s * 0.4f, 0), vec3(0), vec3(1, s * 0.8f, 1));
            auto grip = engine::MeshBuilder::Cylinder(s * 0.1f, s * 0.22f, 8);
            m.Add(*grip, vec3(s * 0.5f, s * 0.8f, 0), vec3(0, 0, 90), vec3(1), looks::color::kDark);
            m.Add(*grip, vec3(-s * 0.5f, s * 0.8f, 0), vec3(0, 0, 90), vec3(1), looks::color::kDark);
        } else {
            auto tyre = engine::MeshBuilder::Torus(s * 0.38f, s * 0.09f, 18, 6, engine::Shading::Flat);
            m.Add(*tyre, vec3(0, s * 0.47f, 0), vec3(90, 0, 0), vec3(1));
            auto spoke = engine::MeshBuilder::Box({s * 0.05f, s * 0.7f, s * 0.05f});
            m.Add(*spoke, vec3(0, s * 0.47f, 0), vec3(0), vec3(1), looks::color::kMetal);
            m.Add(*spoke, vec3(0, s * 0.47f, 0), vec3(0, 0, 90), vec3(1), looks::color::kMetal);
        }
        return m.Build(engine::Shading::Flat);
    });
}

GameObject* BuildPart(engine::Scene& s, int kind, int maxLevel) {
    const char* names[] = {"PartFrame", "PartHandlebar", "PartWheels"};
    GameObject* part = s.CreateGameObject(names[kind]);
    GameObject* container = kit::Node(s, "Levels", &part->transform());
    for (int level = 0; level <= maxLevel; ++level) {
        GameObject* model = kit::Node(s, "Level" + std::to_string(level + 1), &container->transform());
        model->transform().localScale(vec3(1 + 0.06f * static_cast<float>(level)));
        looks::Show(*model, PartShape(kind), Davizuz::Merge::PartPalette::Paint(level));
        model->GetComponent<engine::MeshRenderer>()->castShadows(false);
    }
    GameObject* label = kit::Node(s, "LevelText", &part->transform(), vec3(0, kPartSize * 1.35f, 0));
    auto* text = label->AddComponent<engine::TextMesh>("1");
    text->characterSize(kPartSize * 0.65f);
    text->anchor(engine::TextAnchor::MiddleCenter);
    text->billboard(true);
    text->color(vec4(1));
    text->outlineColor(vec4(0.1f, 0.08f, 0.2f, 1));
    text->outlineWidth(0.08f);
    auto* item = part->AddComponent<Davizuz::Merge::InventoryItem>();
    item->m_id = kind;
    item->m_maxLevel = maxLevel;
    item->m_container = container;
    item->m_txtLevel = text;
    return part;
}

}  // namespace

Davizuz::Merge::InventoryController* BuildWorkshop(engine::Scene& s, CameraController& rig) {
    using Davizuz::Merge::InventoryController;
    constexpr int kMaxLevel = Davizuz::Merge::PartPalette::kLevels - 1;
    for (int kind = 0; kind < 3; ++kind) {
        const char* names[] = {"PartFrame", "PartHandlebar", "PartWheels"};
        if (!s.FindTemplate(names[kind]))
            s.RegisterTemplate(
                {names[kind], [kind](engine::Scene& sc) { return BuildPart(sc, kind, kMaxLevel); }});
    }

    engine::Scene::BuildScope scope(s);
    // Where the board's centre stands in the rig's frame with the camera lowered.
    const float tilt = glm::radians(kCameraTilt);
    const vec3 forward(0, -std::sin(tilt), std::cos(tilt)), up(0, std::cos(tilt), std::sin(tilt));
    const vec3 centre = vec3(0, -kCameraDrop, 0) + forward * kBoardDistance - up * kBoardBelowAxis;

    GameObject* root = kit::Node(s, "Workshop", &rig.transform(), centre - vec3(0, kShownHolderY, 0));
    GameObject* holder = kit::Node(s, "Board", &root->transform(), vec3(0, -3, 0));
    const float width = kColumns * kCellPitch + 0.02f, depth = kRows * kCellPitch + 0.02f;
    GameObject* plate = kit::Node(s, "Plate", &holder->transform(), vec3(0, -kPlateThickness * 0.5f, 0));
    plate->transform().localScale(vec3(width, kPlateThickness, depth));
    // The plate and its tiles are one mesh on the board (drawn once, casting no shadow: the board
    // floats in front of the camera), on an object of its own so the plate keeps its unit box.
    GameObject* look = kit::Node(s, "Look", &holder->transform());
    looks::Show(*look, looks::Cached("workshop.board", [width, depth] {
        engine::ModelBuilder m;
        m.Add(*engine::MeshBuilder::Box(vec3(width, kPlateThickness, depth)),
              vec3(0, -kPlateThickness * 0.5f, 0), vec3(0), vec3(1), vec4(0.23f, 0.2f, 0.36f, 1));
        auto tile = engine::MeshBuilder::RoundedBox(vec3(kTile, 0.006f, kTile), 0.01f, 2);
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < kColumns; ++col)
                m.Add(*tile, CellAt(row, col) + vec3(0, -0.002f, 0), vec3(0), vec3(1),
                      vec4(0.42f, 0.38f, 0.6f, 1));
        return m.Build(engine::Shading::Smooth);
    }));
    look->GetComponent<engine::MeshRenderer>()->castShadows(false);
    auto glowTile = looks::Cached("workshop.tile", [] {
        return engine::MeshBuilder::RoundedBox(vec3(kTile, 0.006f, kTile), 0.01f, 2);
    });
    // Row 0 is the near row; cells count left to right, near to far.
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            const int i = row * kColumns + col;
            GameObject* cell =
                kit::Node(s, "Cell" + std::to_string(i), &holder->transform(), CellAt(row, col));
            GameObject* glow = kit::Node(s, "Glow", &cell->transform(), vec3(0, -0.0015f, 0));
            looks::Show(*glow, glowTile, vec4(1.0f, 0.86f, 0.35f, 1));
            glow->GetComponent<engine::MeshRenderer>()->castShadows(false);
            glow->SetActive(false);
            auto* box = cell->AddComponent<engine::BoxCollider>();
            box->size(vec3(kTile, 0.01f, kTile));
            cell->layer(kit::kLayerBoard);
            cell->AddComponent<Davizuz::Merge::InventorySlot>()->m_highlight = glow;
        }
    GameObject* parts = kit::Node(s, "Parts", &holder->transform());

    auto* board = root->AddComponent<InventoryController>();
    board->m_layer = 1u << kit::kLayerBoard;
    board->m_dragHeight = 0.012f;
    board->m_castRadius = 0.004f;
    board->m_equipZoneZ = 0.5f + kEquipMargin;
    board->m_maxLevel = kMaxLevel;
    board->m_camera = rig.m_camera.get();
    board->m_platesBG = plate;
    board->m_itemsParent = parts;
    board->m_holder = holder;
    const char* names[] = {"PartFrame", "PartHandlebar", "PartWheels"};
    for (int kind = 0; kind < 3; ++kind) board->m_items.push_back({kind, s.FindTemplate(names[kind])});
    return board;
}

}  // namespace content

namespace content {

void AttachWorkshopHints(Davizuz::Merge::InventoryController& board, UIProc& hub) {
    WndMerge* panel = hub.m_mainMenu ? hub.m_mainMenu->m_merge : nullptr;
    if (!panel) return;
    engine::Transform& t = panel->transform();
    if (engine::Transform* tap = t.Find("TutorTap")) board.m_tutorTap = &tap->gameObject();
    if (engine::Transform* swipe = t.Find("TutorSwipe")) board.m_tutorSwipe = &swipe->gameObject();
    panel->Init(&board);
}

}  // namespace content
