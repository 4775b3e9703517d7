#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

// The local consent service: asks the player once whether personal data may be used for ads
// and analytics, keeps the answer in the preferences store, and offers the dialogs to change
// it later. The answer can be forced for a start ("yes"/"no"), which answers every question
// at once as if the player had; in "ask" mode the dialogs wait for the player.
//
// StartFlow() calls back once the question is settled: at the next Tick() when an answer is
// stored or forced, else when the player answers the first-start dialog. The dialogs close
// with Answer() (a choice) or Dismiss() (back, keeps the stored answer); their callbacks run
// at the next Tick(). Everything happens on the main thread.
class ConsentManager {
public:
    enum class Mode : int { Ask = 0, Yes = 1, No = 2 };
    enum class Dialog : int { None = 0, FirstStart = 1, Consent = 2, PrivacyOptions = 3 };

    // Preferences key of the stored answer: 1 = consent given, 0 = refused.
    static constexpr std::string_view kAnswerKey = "consent_answer";

    // "yes", "no" or "ask"; anything else is an error and leaves `out` unchanged.
    static bool ParseMode(std::string_view text, Mode& out);

    explicit ConsentManager(Mode mode = Mode::Ask) : mode_(mode) {}
    ConsentManager(const ConsentManager&) = delete;
    ConsentManager& operator=(const ConsentManager&) = delete;

    static ConsentManager& Instance();
    static void Install(ConsentManager* manager);  // not owned; nullptr = the process-wide one

    Mode mode() const { return mode_; }
    void mode(Mode m) { mode_ = m; }

    void StartFlow(std::function<void()> onFinished);
    // The stored answer, if the player has given one.
    std::optional<bool> StoredAnswer() const;
    bool GdprConsent() const { return StoredAnswer().value_or(false); }
    // The privacy-options entry makes sense once the question has been answered.
    bool NeedShowCmpButton() const { return StoredAnswer().has_value(); }

    // The consent dialog; with `force` false it only opens when no answer is stored yet.
    void ShowConsentDialog(bool force, std::function<void()> onClosed);
    void ShowPrivacyOptions(std::function<void()> onClosed);

    Dialog dialog() const { return dialog_; }
    void Answer(bool consent);
    void Dismiss();
    // Raised whenever the open dialog changes (also to None).
    Event<Dialog> DialogChanged;

    void Tick();

private:
    void Open(Dialog d, std::function<void()> onClosed);
    void Store(bool consent);
    void CloseDialog();

    Mode mode_;
    Dialog dialog_ = Dialog::None;
    std::vector<std::function<void()>> flowWaiting_;    // finish when the first answer comes
    std::vector<std::function<void()>> dialogWaiting_;  // close of the open dialog
    std::vector<std::function<void()>> due_;            // run at the next Tick
};

}  // namespace engine
