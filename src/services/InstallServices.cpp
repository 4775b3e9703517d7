/*
 * Prepares the services for a new start in two stages: configuration and static state first, then
 * the scene objects. Statics outlive a scene, so they are cleared before the first component is
 * added; clearing them later could wipe what the new components had set.
 */
#include "services/InstallServices.h"

#include "fx/TimerCall.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/ADs.h"
#include "services/ADs_Applovin.h"
#include "services/AdDebuggerOverlay.h"
#include "services/AdOverlay.h"
#include "services/Analytics.h"
#include "services/ApplicationIdentity.h"
#include "services/ConsentDialog.h"
#include "services/CoreConfig.h"
#include "services/FBMan.h"
#include "services/FireBaseMan.h"
#include "services/ServicesHost.h"
#include "services/UserConsentManager.h"
#include "services/YaMetrica.h"

namespace {
// Above every game screen.
constexpr int kSortingOrder = 30000;
}  // namespace

engine::GameObject* InstallServices(engine::Scene& scene, const ServicesConfig& config) {
    // The result is not needed: Load has logged the problems itself and left usable values in the
    // fields.
    CoreConfig::Load(config.configDir);
    ADs::Reset();
    ADs_Applovin::Reset();
    YaMetrica::Reset();
    Analytics::Reset();
    FireBaseMan::ResetInstance();
    FBMan::ResetInstance();
    // The event is static, so listeners from an earlier start would otherwise still be called.
    Velto::Application::Identity::ApplicationIdentity::Completed.RemoveAllListeners();

    engine::Scene::BuildScope build(scene);
    engine::GameObject* root = scene.CreateGameObject("Services");
    // Comes first because its Awake installs the engine services that the other components reach,
    // such as the consent manager behind UserConsentManager.
    root->AddComponent<ServicesHost>(config);
    root->AddComponent<UserConsentManager>();
    root->AddComponent<Analytics>();
    if (!TimerCall::_instance && !scene.FindObjectOfType<TimerCall>(true)) root->AddComponent<TimerCall>();

    engine::GameObject* ui = scene.CreateGameObject("UI", &root->transform());
    auto* canvas = ui->AddComponent<engine::Canvas>();
    canvas->overrideSorting(true);
    canvas->sortingOrder(kSortingOrder);
    for (const char* name : {"Consent", "AdVideo", "AdDebugger"}) {
        engine::GameObject* go = scene.CreateGameObject(name, &ui->transform());
        engine::RectTransform::Of(*go)->Stretch();
        // The string_view makes == compare the text; two const char* would compare addresses.
        if (std::string_view(name) == "Consent") go->AddComponent<ConsentDialog>();
        if (std::string_view(name) == "AdVideo") go->AddComponent<AdOverlay>();
        if (std::string_view(name) == "AdDebugger") go->AddComponent<AdDebuggerOverlay>();
    }
    return root;
}
