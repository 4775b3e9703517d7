#pragma once

namespace engine {
class Button;
}
class UIProc;
class BuyJetPackButton;

// The bot's spending of diamonds, with the taps a player makes: when the shop has a locked item
// the diamonds cover (the menu's store badge) it opens the shop, goes to the tab of the cheapest
// such item, buys it (which wears it) and leaves the shop to the bot's usual close; on the test
// ad network, where a video pays at once, it takes the free-diamonds video every few levels and
// the item offer's video whenever one is offered.
class ShopBot {
public:
    int m_freeDiamondsEvery = 3;  // levels between two free-diamonds videos, at least
    double m_maxWait = 3;         // seconds it waits in the shop for a button to settle

    // The next press, or nullptr: inside the shop or the item offer while one shows, the menu's
    // store button while the menu is on top. `menuVisit` counts the bot's visits of the menu.
    engine::Button* NextPress(UIProc& hub, bool menuOnTop, int menuVisit, double now);
    // True after a NextPress without a press while the shop has something left to do (a tab or
    // an item still popping in): the bot should neither close the shop nor press elsewhere.
    bool Waiting() const { return waiting_; }

private:
    engine::Button* InShop(UIProc& hub, double now);
    static BuyJetPackButton* Cheapest(UIProc& hub, int& tab);

    bool open_ = false;
    double openedAt_ = 0;
    int openVisit_ = -1;          // the menu visit in which the shop was last opened
    int lastVideoLevel_ = -1000;  // the level of the last free-diamonds video
    int fruitlessLevel_ = -1;     // a level whose opening of the shop did nothing
    bool didSomething_ = false;   // this opening pressed a tab, an item or the video
    bool videoThisOpen_ = false;
    bool boughtThisOpen_ = false;
    bool waiting_ = false;
    unsigned offerShowing_ = 0;  // item offer showings seen, and the one whose video was asked
    unsigned offerAsked_ = 0;
    bool offerShown_ = false;
};
