#pragma once
#include <functional>

#include "platform/core/Component.h"

// The consent manager the game talks to. It runs the first-start question, tells the answer,
// and opens the consent and privacy-options dialogs from the settings (engine::ConsentManager
// keeps the rules and the stored answer; ConsentDialog draws the dialogs).
class UserConsentManager : public engine::Component {
public:
    static inline UserConsentManager* Instance = nullptr;

    // Calls onFlowFinished once, in a later frame, when the player has answered or nothing
    // needed asking.
    void StartFlow(std::function<void()> onFlowFinished);
    bool GdprConsent() const;
    bool NeedShowCmpButton() const;
    // The consent dialog; `force` opens it even when the question was answered before.
    void ShowConsentDialog(bool force, std::function<void()> onClosed = nullptr);
    // The privacy-options dialog of the settings window.
    void ShowCmpFromSettings(std::function<void()> onClosed = nullptr);

protected:
    void Awake() override;
    void OnDestroy() override;
};
