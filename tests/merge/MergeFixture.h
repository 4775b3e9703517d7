#pragma once
// The whole game scene with the workshop open, driven through the pointer as a player drives it.
#include <string>
#include <vector>

#include "merge/InventoryController.h"
#include "merge/InventoryItem.h"
#include "merge/InventorySlot.h"
#include "merge/WndMerge.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "run/RunFixture.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

namespace mergetest {

class MergeFixture : public runtest::RunFixture {
protected:
    // Starts the game over the stored board (nullptr leaves "inv" unset) and waits for the menu.
    void StartGame(const char* board = nullptr, const char* fitted = nullptr, bool tutorialDone = true) {
        if (board) engine::PlayerPrefs::SetString("inv", board);
        if (fitted) engine::PlayerPrefs::SetString("inv_cur", fitted);
        if (tutorialDone) engine::PlayerPrefs::SetInt("desk_first_time", 1);
        BuildGame();
        RunUntil([] { return UIProc::Instance && !UIProc::Instance->m_wndLoading->IsVisible(); }, 3);
        Frames(5);
    }
    InventoryController& Board() { return *InventoryController::Instance; }
    WndMerge& Panel() { return *UIProc::Instance->m_mainMenu->m_merge; }
    void Open() {
        UIProc::Instance->m_mainMenu->onClickMergeShow();
        Frames(40);  // the board and the camera settle
    }
    void Close() {
        UIProc::Instance->m_mainMenu->onClickMergeHide(false);
        Frames(30);
    }

    // Where a cell, or a point beyond the board towards the bike, shows on the screen (window
    // pixels, origin top-left).
    glm::vec2 CellPoint(int cell) {
        return ToWindow(Board().slots()[static_cast<std::size_t>(cell)]->transform().position());
    }
    glm::vec2 BikePoint() {
        engine::Transform& plate = Board().m_platesBG->transform();
        return ToWindow(plate.TransformPoint(glm::vec3(0, 0.5f, 1.2f)));
    }
    glm::vec2 OffBoardPoint() {  // beside the plate, not towards the bike
        engine::Transform& plate = Board().m_platesBG->transform();
        return ToWindow(plate.TransformPoint(glm::vec3(0.8f, 0.5f, 0)));
    }
    glm::vec2 ToWindow(const glm::vec3& world) {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        return {p.x, engine::Input::screenSize().y - p.y};
    }

    // A finger drag over a few frames, as the script's `drag` does.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 8) {
        engine::Input::PushPointer(true, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            engine::Input::PushPointer(true, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        engine::Input::PushPointer(false, to);
        Frame();
        Frames(30);  // slides and effects end
    }
    void DragCell(int from, int to) { Drag(CellPoint(from), CellPoint(to)); }

    // The board as stored, and as it lies.
    std::string Stored() const { return engine::PlayerPrefs::GetString("inv", ""); }
    std::string StoredFitted() const { return engine::PlayerPrefs::GetString("inv_cur", ""); }
    std::string Cell(int i) {
        InventoryItem* item = Board().slots()[static_cast<std::size_t>(i)]->Item();
        return item ? std::to_string(item->ID()) + ":" + std::to_string(item->Level()) : "-";
    }
    // Parts lying loose under the parts parent (active), whatever cell holds them.
    int LooseParts() {
        int n = 0;
        engine::Transform& parts = Board().m_itemsParent->transform();
        for (int i = 0; i < parts.childCount(); ++i) {
            engine::GameObject& go = parts.GetChild(i)->gameObject();
            n += go.activeSelf() && !go.destroyed();
        }
        return n;
    }

    // A board text of twelve cells with the given entries first.
    static std::string BoardOf(const std::vector<std::string>& first) {
        std::string s;
        for (int i = 0; i < 12; ++i) {
            if (i) s += '|';
            s += i < static_cast<int>(first.size()) ? first[static_cast<std::size_t>(i)] : "-1:-1";
        }
        return s;
    }
};

}  // namespace mergetest
