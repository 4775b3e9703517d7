#include "app/MergeBot.h"

#include "app/AutoPlayer.h"
#include "merge/InventoryController.h"
#include "merge/InventoryItem.h"
#include "merge/InventorySlot.h"
#include "merge/WndMerge.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

namespace liftoff {

namespace {
constexpr double kSettle = 0.6;  // s the panel and board take to slide in and the buttons to pop

InventoryController* Board() {
    return InventoryController::Instance;
}
WndMerge* Panel() {
    WndMainMenu* menu = UIProc::Instance ? UIProc::Instance->m_mainMenu : nullptr;
    return menu ? menu->m_merge : nullptr;
}
InventoryItem* At(int cell) {
    return Board()->slots()[static_cast<std::size_t>(cell)]->Item();
}
int Cells() {
    return static_cast<int>(Board()->slots().size());
}
// A board part as good as or better than the bike's part of its kind (equal ones merge there).
bool Improves(const InventoryItem& part) {
    const InventoryItem* fitted = Board()->FittedItem(part.ID());
    if (!fitted) return true;
    return part.Level() > fitted->Level() || InventoryItem::CanMerge(*fitted, part);
}
bool SortsBefore(const InventoryItem& a, const InventoryItem& b) {
    return a.ID() != b.ID() ? a.ID() < b.ID() : a.Level() > b.Level();
}
bool HasMerge() {
    for (int a = 0; a < Cells(); ++a)
        for (int b = a + 1; b < Cells(); ++b)
            if (At(a) && At(b) && InventoryItem::CanMerge(*At(a), *At(b))) return true;
    return false;
}
bool HasFit() {
    for (int c = 0; c < Cells(); ++c)
        if (At(c) && Improves(*At(c))) return true;
    return false;
}
}  // namespace

void MergeBot::NewVisit() {
    openedThisVisit_ = false;
    actions_ = tidies_ = videos_ = 0;
}

bool MergeBot::Busy() {
    if (releasePending_) {
        engine::Input::PushPointer(false, releaseAt_);
        releasePending_ = false;
        return true;
    }
    return gesture_.Step();
}

bool MergeBot::Press(engine::Button* button) {
    if (!AutoPlayer::IsReachable(button)) return false;
    const engine::UiRect r = engine::RectTransform::Of(button->gameObject())->screenRect();
    releaseAt_ = glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    engine::Input::PushPointer(true, releaseAt_);
    releasePending_ = true;
    ++actions_;
    return true;
}

glm::vec2 MergeBot::CellPoint(int cell) const {
    const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(
        Board()->slots()[static_cast<std::size_t>(cell)]->transform().position());
    return {p.x, engine::Input::screenSize().y - p.y};
}

void MergeBot::DragCells(int from, int to) {
    gesture_.Start(CellPoint(from), CellPoint(to));
    ++actions_;
}

void MergeBot::DragToBike(int from) {
    // Well beyond the plate's far edge, where the bike is.
    engine::Transform& plate = Board()->m_platesBG->transform();
    const glm::vec3 p =
        engine::Camera::main()->WorldToScreenPoint(plate.TransformPoint(glm::vec3(0, 0.5f, 1.5f)));
    gesture_.Start(CellPoint(from), glm::vec2(p.x, engine::Input::screenSize().y - p.y));
    ++actions_;
}

bool MergeBot::WantsToOpen() const {
    WndMerge* panel = Panel();
    if (!panel || !Board() || openedThisVisit_) return false;
    int price = 0;
    const bool freePart = !Stats::HasParam(WndMerge::kFirstTimeKey);
    const bool canBuy = (panel->HaveEnoughtMoney(price) || (ADs::testMode && ADs::HasRewardedVideo())) &&
                        Board()->HaveSlotToBuy();
    return freePart || canBuy || HasMerge() || HasFit();
}

bool MergeBot::Open() {
    WndMainMenu* menu = UIProc::Instance->m_mainMenu;
    engine::Button* garage =
        menu->m_mergeButton ? menu->m_mergeButton->GetComponent<engine::Button>() : nullptr;
    if (!Press(garage)) return false;
    openedThisVisit_ = true;
    openedAt_ = -1;
    return true;
}

bool MergeBot::Merge() {
    for (int a = 0; a < Cells(); ++a)
        for (int b = a + 1; b < Cells(); ++b)
            if (At(a) && At(b) && InventoryItem::CanMerge(*At(a), *At(b))) {
                DragCells(b, a);  // onto the nearer cell
                return true;
            }
    return false;
}

bool MergeBot::Fit() {
    int best = -1;
    for (int c = 0; c < Cells(); ++c)
        if (At(c) && Improves(*At(c)) && (best < 0 || At(c)->Level() > At(best)->Level())) best = c;
    if (best < 0) return false;
    DragToBike(best);
    return true;
}

bool MergeBot::Tidy() {
    if (tidies_ >= m_maxTidyPerVisit) return false;
    // A part behind a free cell moves up to it; then the parts go in order: by kind, the better
    // first.
    for (int hole = 0; hole < Cells(); ++hole) {
        if (At(hole)) continue;
        for (int c = Cells() - 1; c > hole; --c)
            if (At(c)) {
                DragCells(c, hole);
                ++tidies_;
                return true;
            }
        break;
    }
    for (int a = 0; a < Cells(); ++a)
        for (int b = a + 1; b < Cells(); ++b)
            if (At(a) && At(b) && SortsBefore(*At(b), *At(a))) {
                DragCells(b, a);
                ++tidies_;
                return true;
            }
    return false;
}

bool MergeBot::InPanel(double now) {
    WndMerge* panel = Panel();
    if (openedAt_ < 0) openedAt_ = now;
    if (now - openedAt_ < kSettle) return true;  // the panel is the bot's now: nothing else is pressed
    if (actions_ < m_maxActionsPerVisit) {
        if (Press(panel->m_buyButtonFree.get())) return true;
        int price = 0;
        if (panel->HaveEnoughtMoney(price) && !panel->forAds() && Board()->HaveSlotToBuy() &&
            Press(panel->m_buyButton.get()))
            return true;
        // Videos for parts only where they pay at once (the test ad network), and a few per visit.
        if (panel->forAds() && ADs::testMode && videos_ < m_maxVideosPerVisit && Board()->HaveSlotToBuy() &&
            Press(panel->m_buyButton.get())) {
            ++videos_;
            return true;
        }
        if (Merge() || Fit() || Tidy()) return true;
    }
    engine::GameObject* closeGo = panel->m_btnClose.get();
    engine::Button* close = closeGo ? closeGo->GetComponent<engine::Button>() : nullptr;
    if (close && closeGo->activeInHierarchy()) {
        if (Press(close)) closedAt_ = now;
        return true;  // still popping in: wait for it
    }
    // No close button (the first visit before a fit): the back key leaves too.
    engine::Input::PushKey(engine::Key::Back);
    closedAt_ = now;
    return true;
}

bool MergeBot::OnMainMenu(double now) {
    if (!Board() || !Panel()) return false;
    if (WndMerge::IsVisible()) return InPanel(now);
    // The menu's buttons come back after the panel: let them settle before anything else.
    if (closedAt_ >= 0 && now - closedAt_ < kSettle) return true;
    if (WantsToOpen()) return Open();
    return false;
}

}  // namespace liftoff
