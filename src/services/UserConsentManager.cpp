/*
 * Forwards the game's consent calls to the installed engine::ConsentManager and keeps no answer of
 * its own. The manager is looked up on every call, so one installed later is used at once.
 */
#include "services/UserConsentManager.h"

#include <utility>

#include "platform/services/ConsentManager.h"

void UserConsentManager::Awake() {
    Instance = this;
}

void UserConsentManager::OnDestroy() {
    // A newer component may already have taken Instance, and its pointer must survive the end of
    // this one.
    if (Instance == this) Instance = nullptr;
}

void UserConsentManager::StartFlow(std::function<void()> onFlowFinished) {
    engine::ConsentManager::Instance().StartFlow(std::move(onFlowFinished));
}

bool UserConsentManager::GdprConsent() const {
    return engine::ConsentManager::Instance().GdprConsent();
}

bool UserConsentManager::NeedShowCmpButton() const {
    return engine::ConsentManager::Instance().NeedShowCmpButton();
}

void UserConsentManager::ShowConsentDialog(bool force, std::function<void()> onClosed) {
    engine::ConsentManager::Instance().ShowConsentDialog(force, std::move(onClosed));
}

void UserConsentManager::ShowCmpFromSettings(std::function<void()> onClosed) {
    engine::ConsentManager::Instance().ShowPrivacyOptions(std::move(onClosed));
}
