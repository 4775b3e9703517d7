#pragma once
#include <glm/glm.hpp>

#include "app/PointerGesture.h"

namespace engine {
class Button;
}
namespace Davizuz::Merge {
class InventoryController;
}

namespace liftoff {

// The autoplay bot's visits to the merge workshop, with the presses and drags a player makes:
// it opens the workshop when the free part waits, when the diamonds buy a part, or when the
// board holds something to merge or fit; there it takes the free part, buys with diamonds (for a
// video only on the test ad network, where a video pays at once), merges equal parts, fits a part at least as
// good as the bike's, tidies the board a little (parts towards the near cells, better parts first), and
// closes the panel.
class MergeBot {
public:
    int m_maxActionsPerVisit = 12;  // presses and drags per visit at most
    int m_maxTidyPerVisit = 2;      // moves and swaps that only order the board
    int m_maxVideosPerVisit = 2;    // parts taken for a video, only where videos pay at once

    // Called each frame first: carries a drag or a tap on. True while it has the pointer.
    bool Busy();
    // One decision on the main menu (a few times a second): true when it pressed or dragged.
    // `menuShownFor` is how long the menu has shown, `since` how long the panel has been open.
    bool OnMainMenu(double now);
    // A new visit of the main menu: the workshop may be opened once more.
    void NewVisit();

private:
    bool WantsToOpen() const;
    bool Open();
    bool InPanel(double now);
    bool Merge();
    bool Fit();
    bool Tidy();
    bool Press(engine::Button* button);
    void DragCells(int from, int to);
    void DragToBike(int from);
    glm::vec2 CellPoint(int cell) const;

    PointerGesture gesture_;
    bool releasePending_ = false;
    glm::vec2 releaseAt_{0};
    bool openedThisVisit_ = false;
    double openedAt_ = -1;
    double closedAt_ = -1;
    int actions_ = 0, tidies_ = 0, videos_ = 0;
};

}  // namespace liftoff
