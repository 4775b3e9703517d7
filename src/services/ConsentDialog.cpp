/*
 * Builds one panel in Awake and reuses it for every dialog the ConsentManager asks for. LateUpdate
 * compares the manager's current dialog with shown_ and reworks the panel only when they differ.
 * The buttons just report to the manager through Answer or Dismiss, and the panel goes away once
 * dialog() returns None. The player's choice is kept by the manager, not here.
 */
#include "services/ConsentDialog.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/ConsentManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ServiceWidgets.h"
#include "ui/Localization.h"

namespace {
// This text is also what Localization::Tr is given to look up, in both Awake and LateUpdate, so a
// change of wording affects its translations too.
const char* kQuestion =
    "We would like to use data about how you play to show rewarded videos that suit you and to "
    "measure how the game is doing. Nothing is shared unless you agree.\n\nYou can change your "
    "choice at any time in the settings.";
}

void ConsentDialog::Awake() {
    engine::RectTransform::Of(gameObject())->Stretch();
    engine::Image* screen = ServiceWidgets::FullScreen(gameObject(), "Screen", {0, 0, 0, 0.6f});
    screen_ = &screen->gameObject();
    engine::Image* panel = ServiceWidgets::Box(screen->gameObject(), "Panel", {0.5f, 0.5f}, {0, 0},
                                               {940, 1150}, {0.95f, 0.95f, 0.97f, 1});
    engine::GameObject& p = panel->gameObject();
    // LateUpdate sets the title and body again whenever a dialog opens, so a change to these first
    // texts has to be made there as well.
    title_ = ServiceWidgets::Label(p, "Title", {0.5f, 1}, {0, -60}, {860, 110}, 64,
                                   Localization::Tr("Your privacy"));
    title_->color({0.1f, 0.1f, 0.16f, 1});
    title_->shadowOffset({0, 0});
    body_ =
        ServiceWidgets::Label(p, "Body", {0.5f, 1}, {0, -190}, {840, 520}, 40, Localization::Tr(kQuestion));
    body_->alignment(engine::TextAnchor::UpperCenter);
    body_->color({0.2f, 0.2f, 0.26f, 1});
    body_->shadowOffset({0, 0});
    engine::Button* accept = ServiceWidgets::LabelledButton(
        p, "Accept", {0.5f, 0}, {0, 230}, {700, 130}, {0.16f, 0.62f, 0.3f, 1}, Localization::Tr("Accept"));
    accept->onClick += [] { engine::ConsentManager::Instance().Answer(true); };
    accept->isDefault = true;
    engine::Button* decline = ServiceWidgets::LabelledButton(
        p, "Decline", {0.5f, 0}, {0, 80}, {700, 110}, {0.45f, 0.47f, 0.52f, 1}, Localization::Tr("Decline"));
    decline->onClick += [] { engine::ConsentManager::Instance().Answer(false); };
    engine::Button* close = ServiceWidgets::LabelledButton(p, "Close", {1, 1}, {-24, -24}, {170, 90},
                                                           {0.6f, 0.6f, 0.64f, 1}, Localization::Tr("Close"));
    close->onClick += [] { engine::ConsentManager::Instance().Dismiss(); };
    close_ = &close->gameObject();
    screen_->SetActive(false);
}

void ConsentDialog::LateUpdate() {
    using Dialog = engine::ConsentManager::Dialog;
    const engine::ConsentManager& cmp = engine::ConsentManager::Instance();
    const Dialog d = cmp.dialog();
    if (!screen_) return;
    // The texts are composed once per switch of dialog, so an answer that changes while the same
    // dialog stays open does not alter them. The start value of -1 lets the first frame through,
    // which relies on no Dialog value being -1.
    if (static_cast<int>(d) == shown_) return;
    shown_ = static_cast<int>(d);
    screen_->SetActive(d != Dialog::None);
    if (d == Dialog::None) return;
    // The panel is shared, so Close must be switched back on for the other dialogs after the first
    // start has hidden it.
    if (close_) close_->SetActive(d != Dialog::FirstStart);
    if (!title_ || !body_) return;
    if (d == Dialog::PrivacyOptions) {
        const auto answer = cmp.StoredAnswer();
        title_->text(Localization::Tr("Privacy options"));
        // There are three cases: the outer test asks whether an answer exists, and *answer tells
        // which one it is. A stored false means turned off and must not be read as undecided.
        const char* state = answer ? (*answer ? "Personalised videos and play statistics are allowed."
                                              : "Personalised videos and play statistics are turned off.")
                                   : "Personalised videos and play statistics are not decided yet.";
        // The two sentences are looked up separately, so the second needs one translation for all
        // three states.
        body_->text(Localization::Tr(state) + "\n\n" +
                    Localization::Tr("Accept to allow them, Decline to turn them off."));
    } else {
        // The first-start question and the consent dialog share these texts and differ only in the
        // Close button.
        title_->text(Localization::Tr("Your privacy"));
        body_->text(Localization::Tr(kQuestion));
    }
}
