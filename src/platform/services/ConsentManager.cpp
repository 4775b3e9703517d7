/*
 * Keeps one yes-or-no answer in the player preferences and runs the dialogs that ask for it. A
 * request either is settled at once, by a forced mode or a stored answer, or opens a dialog and
 * parks its callback in a waiting list. Answer() and CloseDialog() move parked callbacks to due_,
 * and Tick() runs them, so no callback runs inside the call that queued it. DialogChanged
 * handlers, in contrast, run immediately.
 */
#include "platform/services/ConsentManager.h"

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefs.h"

namespace engine {
namespace {
ConsentManager* installed = nullptr;

const char* DialogName(ConsentManager::Dialog d) {
    switch (d) {
        case ConsentManager::Dialog::FirstStart:
            return "first_start";
        case ConsentManager::Dialog::Consent:
            return "consent";
        case ConsentManager::Dialog::PrivacyOptions:
            return "privacy_options";
        default:
            return "none";
    }
}
}  // namespace

bool ConsentManager::ParseMode(std::string_view text, Mode& out) {
    if (text == "yes")
        out = Mode::Yes;
    else if (text == "no")
        out = Mode::No;
    else if (text == "ask")
        out = Mode::Ask;
    else
        return false;
    return true;
}

ConsentManager& ConsentManager::Instance() {
    // Used while nothing is installed. Being in Yes mode, it stores consent and opens no dialog.
    static ConsentManager fallback(Mode::Yes);
    return installed ? *installed : fallback;
}

void ConsentManager::Install(ConsentManager* manager) {
    installed = manager;
}

std::optional<bool> ConsentManager::StoredAnswer() const {
    if (!PlayerPrefs::HasKey(kAnswerKey)) return std::nullopt;
    const int v = PlayerPrefs::GetInt(kAnswerKey, -1);
    if (v != 0 && v != 1) return std::nullopt;  // a foreign value counts as not answered
    return v == 1;
}

void ConsentManager::Store(bool consent) {
    PlayerPrefs::SetInt(kAnswerKey, consent ? 1 : 0);
    PlayerPrefs::Save();
    if (Trace::enabled()) Trace::Write("consent", Trace::Fields{{"answer", consent}});
}

void ConsentManager::StartFlow(std::function<void()> onFinished) {
    if (mode_ != Mode::Ask) {
        // A forced mode overwrites an answer stored earlier.
        Store(mode_ == Mode::Yes);
        if (onFinished) due_.push_back(std::move(onFinished));
        return;
    }
    if (StoredAnswer()) {
        if (onFinished) due_.push_back(std::move(onFinished));
        return;
    }
    if (PlayerPrefs::HasKey(kAnswerKey))
        Log::Warning("consent: the stored answer is not readable; asking again");
    if (onFinished) flowWaiting_.push_back(std::move(onFinished));
    // A dialog that is already open stays; Answer() settles the waiting flow whichever dialog it
    // comes from.
    if (dialog_ == Dialog::None) Open(Dialog::FirstStart, nullptr);
}

void ConsentManager::ShowConsentDialog(bool force, std::function<void()> onClosed) {
    if (!force && StoredAnswer()) {
        if (onClosed) due_.push_back(std::move(onClosed));
        return;
    }
    Open(Dialog::Consent, std::move(onClosed));
}

void ConsentManager::ShowPrivacyOptions(std::function<void()> onClosed) {
    Open(Dialog::PrivacyOptions, std::move(onClosed));
}

void ConsentManager::Open(Dialog d, std::function<void()> onClosed) {
    // Queued before the checks below, so asking again for the open dialog still adds the callback,
    // though DialogChanged is not raised a second time.
    if (onClosed) dialogWaiting_.push_back(std::move(onClosed));
    if (mode_ != Mode::Ask) {  // a forced answer answers every dialog at once
        Store(mode_ == Mode::Yes);
        for (auto& f : dialogWaiting_) due_.push_back(std::move(f));
        dialogWaiting_.clear();
        return;
    }
    if (dialog_ == d) return;
    dialog_ = d;
    if (Trace::enabled()) Trace::Write("consent", Trace::Fields{{"dialog", DialogName(d)}});
    DialogChanged.Invoke(dialog_);
}

void ConsentManager::CloseDialog() {
    for (auto& f : dialogWaiting_) due_.push_back(std::move(f));
    dialogWaiting_.clear();
    if (dialog_ == Dialog::None) return;
    dialog_ = Dialog::None;
    DialogChanged.Invoke(dialog_);
}

void ConsentManager::Answer(bool consent) {
    if (dialog_ == Dialog::None) return;
    // Stored first, so that DialogChanged handlers and the queued callbacks already read the new
    // answer. Flow callbacks are queued ahead of the dialog's own.
    Store(consent);
    for (auto& f : flowWaiting_) due_.push_back(std::move(f));
    flowWaiting_.clear();
    CloseDialog();
}

void ConsentManager::Dismiss() {
    // The first-start question has no way around it: it needs an answer.
    if (dialog_ == Dialog::None || dialog_ == Dialog::FirstStart) return;
    CloseDialog();
}

void ConsentManager::Tick() {
    if (due_.empty()) return;
    // Takes the list out before running it: a callback may queue another one, which would
    // otherwise grow the vector during the loop. The new one waits for the next Tick().
    auto due = std::move(due_);
    due_.clear();
    for (auto& f : due) f();
}

}  // namespace engine
