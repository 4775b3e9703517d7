/*
 * Assembles the interface under one canvas and ties it together through the hub component on that
 * canvas. The order of the build calls is also the drawing order, so moving a call changes which
 * window covers which. Links between windows are made once both ends exist, then the hub receives
 * its pointers. The translation pass comes last because it can only reach labels that are already
 * under the canvas.
 */
#include "content/layouts/BuildUI.h"

#include "content/GameContent.h"
#include "content/Translations.h"
#include "content/Workshop.h"
#include "content/layouts/Layouts.h"
#include "content/layouts/RunDisplay.h"
#include "content/layouts/ScreenFit.h"
#include "content/layouts/UiKit.h"
#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "cosmetics/WndSkinOffer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/WndAchievements.h"
#include "profile/WndOfflineMoney.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndQuit.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"
#include "world/FollowPosUI.h"
#include "world/GameUI.h"

namespace liftoff::content {

namespace {
constexpr const char* kConsoleTemplate = "DebugConsole";
}

// Inside this namespace a plain content:: would mean liftoff::content, so calls to the outer
// namespace need the leading colons.
UIProc* BuildUI(engine::Scene& s, const GameConfig& config) {
    engine::Scene::BuildScope build(s);
    ::content::UseDeviceLanguage();
    // Created only if the scene has none, so an event system made earlier is kept and no second
    // one handles the same input.
    if (!s.FindObjectOfType<engine::EventSystem>(true))
        s.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject* root = s.CreateGameObject("Canvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->referenceResolution(uikit::kReference);
    // Drawn through the camera (shops, workshop, offers), the UI stands just in front of the
    // camera: over the world, under the workshop board.
    canvas->planeDistance(::content::kUiPlaneDistance);
    root->AddComponent<ScreenFit>();
    engine::Transform* c = &root->transform();

    // Children draw in order: the run display at the bottom, the loading window on top.
    GameUI* gameUI = BuildRunDisplay(s, c);
    WndMainMenu* menu = uilayout::BuildMainMenu(s, c, nullptr);
    auto* shop = uilayout::BuildShop(s, c);
    auto* newSkins = uilayout::BuildShopNewSkins(s, c);
    auto* achievements = uilayout::BuildAchievements(s, c);
    auto* gameOver = uilayout::BuildGameOver(s, c);
    auto* gameWin = uilayout::BuildGameWin(s, c);
    auto* skinOffer = uilayout::BuildSkinOffer(s, c);
    auto* itemOffer = uilayout::BuildItemOffer(s, c);
    auto* offline = uilayout::BuildOfflineMoney(s, c);
    auto* rateUs = uilayout::BuildRateUs(s, c);
    wndSettings* settings = uilayout::BuildSettings(s, c);
    // Settings is built after the menu in order to draw over it, so this link can only be made
    // now. The hub has no field for it below; the menu holds it.
    menu->m_settings = settings;
    // This is a plain object, not a Window, so the hiding loop below does not cover it.
    engine::GameObject* pause = uilayout::BuildPauseMenu(s, c);
    // Message and quit follow the pause menu, so they draw over it.
    auto* message = uilayout::BuildMessage(s, c);
    WndQuit* quit = uilayout::BuildQuit(s, c);
    Window* loading = uilayout::BuildLoading(s, c);
    // The windows that start hidden (the hub's start-up brings the rest to a known state).
    for (Window* w : std::initializer_list<Window*>{itemOffer, offline, rateUs, settings, message, quit})
        w->gameObject().SetActive(false);

    // The run display's diamond panel rests on the menu's diamond counter.
    if (gameUI && gameUI->m_diamonds && menu->m_diamondsText)
        if (auto* follow = gameUI->m_diamonds->GetComponent<FollowPosUI>())
            follow->_target = menu->m_diamondsText->transform()
                                  .parent()
                                  ->gameObject()
                                  .GetComponent<engine::RectTransform>();

    // Only the recipe is registered here; no console exists yet. One created from it later is
    // therefore not reached by the label translation at the end of this function.
    if (!s.FindTemplate(kConsoleTemplate))
        s.RegisterTemplate({kConsoleTemplate, uilayout::BuildDebugConsole});

    auto* hub = root->AddComponent<UIProc>();
    hub->m_gameUI = gameUI;
    // The hub gets the template, not an instance. The registration above has to come first for
    // this lookup to find it.
    hub->m_OutTo = s.FindTemplate(kConsoleTemplate);
    hub->m_wndLoading = loading;
    hub->m_mainMenu = menu;
    hub->m_wndGameOver = gameOver;
    hub->m_wndGameWin = gameWin;
    hub->m_wndRateUS = rateUs;
    hub->m_msg = message;
    hub->m_wndQuit = quit;
    hub->m_pauseMenu = pause;
    hub->m_offlineMoney = offline;
    hub->m_wndShop = shop;
    hub->m_wndShopNewSkins = newSkins;
    hub->m_wndSkinOffer = skinOffer;
    hub->m_wndAdditionalItemOffer = itemOffer;
    hub->m_wndAchievements = achievements;

    // Either the configuration flag or a development build is enough. Being the last child added,
    // the overlay draws over even the loading window, and its captions still go through the
    // translation pass below.
    if (config.dev || engine::DeviceInfo::isDevelopmentBuild()) uilayout::BuildDevOverlay(s, c);

    // Every label the layouts gave a fixed text, in the player's language.
    Localization::LocalizeLabels(*c);

    return hub;
}

}  // namespace liftoff::content
