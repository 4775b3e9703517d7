#pragma once
#include <string>

#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Text;
}
class WndAdditionalItemOffer;

// The game-over window: the distance counts up, the best distance shows, a "NEW BEST" or
// "TASK COMPLETED" label pops in, and the player takes the run's coins plainly or multiplied for
// a rewarded video. Taking them leads to an offer or back to the main menu.
class WndGameOver : public Window {
public:
    // "54m", or "59.4m" with one decimal; cut towards zero, never rounded up.
    static std::string DistanceText(float metres, int decimals);
    engine::Ref<engine::Text> m_txtScores;
    engine::Ref<engine::Text> m_txtBest;
    engine::Ref<engine::GameObject> m_polaroid, m_polaroidBG;
    engine::Ref<engine::GameObject> m_cup;
    engine::Ref<engine::GameObject> m_btnMoney, m_btnMoneyX2;
    engine::Ref<engine::Text> m_newRecord;
    engine::Ref<engine::Text> m_txtReason;  // why a crashed run ended; empty otherwise
    static constexpr const char* kTooEarly = "TOO EARLY!";
    static constexpr const char* kMissedTheRamp = "MISSED THE RAMP!";
    engine::Ref<engine::Text> m_txtCoins, m_txtCoinsX2, m_txtX;

    int m_coins = 0;
    int m_moneyFactor = 2;
    WndAdditionalItemOffer* _additionalOffer = nullptr;

    void Init(WndAdditionalItemOffer* additionalOffer);
    using Window::Show;
    void Show(int distance, bool record);
    void onClickCoinsGet();
    void onClickCoinsGetX2();
    void onClickShare() {}

    // Coins of a run of `distance` whole metres: twice the distance, at least 10.
    static int CoinsFor(int distance);

private:
    void PopLabel();

    // The coins of each showing are taken once, plainly or by the video asked for in it.
    unsigned _showing = 0;
    bool _paid = true;
};
