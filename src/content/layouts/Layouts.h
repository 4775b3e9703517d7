#pragma once

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine
class BtnX2Diamonds;
class CanvasController;
class Window;
class WndAchievements;
class WndAdditionalItemOffer;
class WndGameOver;
class WndMainMenu;
class WndOfflineMoney;
class WndRateUS;
class WndShopMenu;
class WndShopNewSkins;
class WndSkinOffer;
class wndGameWin;
class wndMessage;
class WndQuit;
class wndSettings;

// The widget trees of the windows, each under `canvas` (the hub's canvas) and wired to its
// window component. Buttons that move between screens call the hub (UIProc::Instance) when
// they are pressed.
namespace uilayout {

// The main menu with its merge workshop panel and its double-diamonds button. The settings
// window is built separately and handed in.
WndMainMenu* BuildMainMenu(engine::Scene& s, engine::Transform* canvas, wndSettings* settings);
Window* BuildLoading(engine::Scene& s, engine::Transform* canvas);
wndMessage* BuildMessage(engine::Scene& s, engine::Transform* canvas);
WndQuit* BuildQuit(engine::Scene& s, engine::Transform* canvas);
engine::GameObject* BuildPauseMenu(engine::Scene& s, engine::Transform* canvas);
wndGameWin* BuildGameWin(engine::Scene& s, engine::Transform* canvas);
WndGameOver* BuildGameOver(engine::Scene& s, engine::Transform* canvas);
WndRateUS* BuildRateUs(engine::Scene& s, engine::Transform* canvas);
WndOfflineMoney* BuildOfflineMoney(engine::Scene& s, engine::Transform* canvas);
wndSettings* BuildSettings(engine::Scene& s, engine::Transform* canvas);
WndShopMenu* BuildShop(engine::Scene& s, engine::Transform* canvas);
WndShopNewSkins* BuildShopNewSkins(engine::Scene& s, engine::Transform* canvas);
WndSkinOffer* BuildSkinOffer(engine::Scene& s, engine::Transform* canvas);
WndAdditionalItemOffer* BuildItemOffer(engine::Scene& s, engine::Transform* canvas);
WndAchievements* BuildAchievements(engine::Scene& s, engine::Transform* canvas);

// The debug console as a template recipe (the hub clones it in development builds).
engine::GameObject* BuildDebugConsole(engine::Scene& s);
// The development overlay of live run values.
CanvasController* BuildDevOverlay(engine::Scene& s, engine::Transform* canvas);

}  // namespace uilayout
