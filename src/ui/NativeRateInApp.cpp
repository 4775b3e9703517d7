/*
 * Runs the store review as a coroutine in two steps, request and then launch, on the one
 * registered component. ShowRate needs both that component and an available service.
 */
#include "ui/NativeRateInApp.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/services/StoreReview.h"

void NativeRateInApp::Awake() {
    instance = this;
    _init = engine::StoreReview::available();
}

void NativeRateInApp::OnDestroy() {
    // A newer component may have taken the slot; destroying the old one must not clear it.
    if (instance == this) {
        instance = nullptr;
        _init = false;
    }
}

bool NativeRateInApp::ShowRate() {
    if (!_init || !instance) return false;
    instance->StartCoroutine(instance->Review());
    // True means the coroutine was started; later errors reach only the log.
    return true;
}

engine::Routine NativeRateInApp::Review() {
    co_await engine::WaitForSeconds(0.2f);
    const engine::StoreReview::Result request = engine::StoreReview::RequestReviewFlow();
    if (request != engine::StoreReview::Result::NoError) {
        engine::Log::Error("Request Review Flow Error: " + std::string(engine::StoreReview::Name(request)));
        co_return;
    }
    const engine::StoreReview::Result launch = engine::StoreReview::LaunchReviewFlow();
    if (launch != engine::StoreReview::Result::NoError)
        engine::Log::Error("Launch Review Flow Error: " + std::string(engine::StoreReview::Name(launch)));
}
