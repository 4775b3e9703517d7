/*
 * Activates the app with the social SDK. InitFB does so at once when the SDK is already running;
 * otherwise it starts the SDK, and OnFacebookInitComplete activates when the callback arrives.
 */
#include "services/FBMan.h"

#include <string>

#include "platform/core/TextFormat.h"
#include "platform/services/AnalyticsSinkSocial.h"
#include "ui/UIProc.h"

namespace {
void DebugOut(const std::string& text) {
    UIProc::DebugOut(text);
}
}  // namespace

// Builds a new object after ResetInstance, so a reference must not be kept across a reset.
FBMan& FBMan::Instance() {
    if (!_instance) _instance.reset(new FBMan());
    return *_instance;
}

void FBMan::InitFB() {
    auto& sdk = engine::AnalyticsSinkSocial::Instance();
    DebugOut(std::string("FBMan.InitFB - IsInitialized: ") + engine::BoolText(sdk.IsInitialized()));
    if (sdk.IsInitialized())
        sdk.ActivateApp();
    else
        sdk.Init([] {
            // The instance may have been replaced by a new start meanwhile; the current one answers.
            FBMan::Instance().OnFacebookInitComplete();
        });
}

void FBMan::OnFacebookInitComplete() {
    auto& sdk = engine::AnalyticsSinkSocial::Instance();
    DebugOut(std::string("FBMan.OnFacebookInitComplete - IsLoggedIn: ") + engine::BoolText(sdk.IsLoggedIn()));
    // Checked here too, since this public method can also be called without going through InitFB.
    if (sdk.IsInitialized()) sdk.ActivateApp();
    if (!sdk.IsLoggedIn()) _isInitialized = true;
}
