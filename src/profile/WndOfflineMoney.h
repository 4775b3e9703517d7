#pragma once
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The offline earnings window: the coins earned while away, taken plainly or multiplied for a
// rewarded video. While no video is ready an hourglass waits and the video button is off; it
// turns on and pulses as soon as one loads. Coins earned by a later absence while the window is
// still open join the payout on show.
class WndOfflineMoney : public Window {
public:
    engine::Ref<engine::Text> m_MoneyText, m_X2MoneyText, m_xText;
    engine::Ref<engine::Button> m_btnMoney, m_btnMoneyX2;
    engine::Ref<engine::GameObject> m_imgWait;
    // The payout on screen, kept in the profile until it is taken, so a kill or a crash while the
    // window is open does not lose what the player earned away.
    static constexpr const char* kPendingKey = "offline_pending";

    int m_money = 0;
    int m_moneyFactor = 2;

    using Window::Show;
    void Show(int money);
    void onClickGetMoneys();
    void onClickGetMoneysX2();
    void CheckX2();
    void AnimX2();
    void onHideWnd() override;

private:
    // Each payout is taken once, plainly or by the video of the showing it belongs to.
    unsigned _showing = 0;
    bool _paid = true;
};
