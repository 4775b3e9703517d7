/*
 * Forwards the platform identity service's answer to the listeners of Completed; on failure the
 * value is left empty, whatever id came with the answer.
 */
#include "services/ApplicationIdentity.h"

#include "platform/services/IdentityService.h"

namespace Velto::Application::Identity {

void ApplicationIdentity::RequestAsync() {
    engine::IdentityService::Instance().RequestAsync([](const engine::IdentityService::Result& r) {
        Completed.Invoke(Result{r.success, r.success ? r.id : std::string()});
    });
}

}  // namespace Velto::Application::Identity
