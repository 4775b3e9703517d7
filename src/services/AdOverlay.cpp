/*
 * Draws the network's running video from what AdMediation::overlay() returns. Awake builds the
 * widgets and leaves the screen hidden; LateUpdate shows it while an overlay exists and refreshes
 * the countdown, the bar and the button's label. The button only calls CloseAd, so the reward
 * stays the network's decision and the picture follows at a later LateUpdate.
 */
#include "services/AdOverlay.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ServiceWidgets.h"

void AdOverlay::Awake() {
    engine::RectTransform::Of(gameObject())->Stretch();
    engine::Image* screen = ServiceWidgets::FullScreen(gameObject(), "Screen", {0.02f, 0.02f, 0.05f, 1});
    screen_ = &screen->gameObject();
    engine::GameObject& s = screen->gameObject();
    ServiceWidgets::Box(s, "Picture", {0.5f, 0.5f}, {0, 120}, {900, 506}, {0.16f, 0.22f, 0.42f, 1});
    ServiceWidgets::Label(s, "Title", {0.5f, 0.5f}, {0, 120}, {860, 200}, 72, "Rewarded video");
    countdown_ = ServiceWidgets::Label(s, "Countdown", {0.5f, 0.5f}, {0, -260}, {900, 100}, 54, "");
    ServiceWidgets::Box(s, "ProgressBack", {0.5f, 0.5f}, {0, -380}, {900, 28}, {1, 1, 1, 0.15f});
    // Has the same place and size as ProgressBack, so the filled part covers the track exactly.
    engine::Image* bar =
        ServiceWidgets::Box(s, "Progress", {0.5f, 0.5f}, {0, -380}, {900, 28}, {1, 0.78f, 0.2f, 1});
    bar->type(engine::Image::Type::Filled);
    bar->fillMethod(engine::Image::FillMethod::Horizontal);
    bar->fillAmount(0);
    progress_ = bar;
    engine::Button* close = ServiceWidgets::LabelledButton(s, "Close", {1, 1}, {-40, -40}, {220, 110},
                                                           {0.3f, 0.3f, 0.34f, 0.9f}, "Close");
    close->onClick += [] { engine::AdMediation::Instance().CloseAd(); };
    // Relies on LabelledButton keeping its label as child 0. LateUpdate switches this text between
    // Skip and Close.
    closeLabel_ = close->gameObject().transform().GetChild(0)->gameObject().GetComponent<engine::Text>();
    screen_->SetActive(false);
}

const std::string& AdOverlay::countdownText() const {
    // The method returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    return countdown_ ? countdown_->text() : none;
}

void AdOverlay::LateUpdate() {
    const engine::AdMediation& net = engine::AdMediation::Instance();
    const engine::AdMediation::Overlay* o = net.overlay();
    if (!screen_) return;
    if (screen_->activeSelf() != (o != nullptr)) screen_->SetActive(o != nullptr);
    if (!o) return;
    // The lower limit keeps the progress division from dividing by zero when the configured length
    // is 0.
    const double length = std::max(0.001, static_cast<double>(net.settings().video));
    // Rounding up counts a begun second as a whole one: 4.2 s left reads 5 and 0.3 s reads 1, so 0
    // appears only when no time is left.
    std::string text =
        o->rewardEarned ? "Reward earned!"
                        : "Reward in " + std::to_string(static_cast<int>(std::ceil(o->secondsLeft))) + " s";
    if (countdown_ && countdown_->text() != text) countdown_->text(text);
    // Turns time left into the part played: for a 30 s video, 30 s left gives 0 and 7.5 s left
    // gives 0.75.
    if (progress_) progress_->fillAmount(static_cast<float>(1.0 - o->secondsLeft / length));
    const std::string close = o->rewardEarned ? "Close" : "Skip";
    if (closeLabel_ && closeLabel_->text() != close) closeLabel_->text(close);
}
