// Every clickable widget has a path of its own that scripts and players' bug reports can name,
// and the list of what can be clicked right now names exactly those.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"
#include "profile/WndOfflineMoney.h"
#include "ui/WndMainMenu.h"
#include "ui/wndSettings.h"

namespace {

using uitest::UiWorld;

void Walk(engine::Transform& t, const std::function<void(engine::GameObject&)>& fn) {
    fn(t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), fn);
}

// Built or not, shown or not: no two objects of the scene share the path of a button or toggle.
TEST(WidgetPaths, NoTwoObjectsShareTheOwnPathOfAClickableWidget) {
    UiWorld w;
    w.Start({.dev = true});
    w.Run(1);
    std::map<std::string, int> objects;
    std::vector<std::string> widgets;
    for (engine::Transform* root : w.scene->roots())
        Walk(*root, [&](engine::GameObject& go) {
            const std::string path = engine::EventSystem::PathOf(go);
            ++objects[path];
            if (go.GetComponent<engine::Button>() || go.GetComponent<engine::Toggle>())
                widgets.push_back(path);
        });
    ASSERT_GT(widgets.size(), 20u);
    for (const std::string& path : widgets) EXPECT_EQ(objects[path], 1) << path;
}

// What the list names on a few screens: each entry reaches its widget by its path, and the
// widgets a player sees there are in it (the settings switches by their row, the offline
// window's TAKE by its own name); a window on top hides what lies under it.
TEST(WidgetPaths, TheClickableListNamesWhatATapReachesNow) {
    struct Screen {
        const char* name;
        std::function<void(UiWorld&)> open;
        std::vector<std::string> listed, hidden;
    };
    const Screen screens[] = {
        {"main menu", [](UiWorld&) {}, {"Canvas/MainMenu/Top/Settings"}, {"Canvas/Settings/Card/Sound"}},
        {"settings",
         [](UiWorld& w) { w.hub->m_mainMenu->onClickSettings(); },
         {"Canvas/Settings/Card/Sound", "Canvas/Settings/Card/Vibration", "Canvas/Settings/Card/Close"},
         {"Canvas/MainMenu/Top/Settings"}},
        {"offline earnings",
         [](UiWorld& w) { w.hub->OnOfflineMoney(120); },
         {"Canvas/OfflineMoney/Card/Money", "Canvas/OfflineMoney/Card/MoneyX2"},
         {"Canvas/MainMenu/Top/Settings"}},
    };
    for (const Screen& sc : screens) {
        SCOPED_TRACE(sc.name);
        UiWorld w;
        w.Start();
        w.Run(12);
        sc.open(w);
        w.Run(1);
        const std::vector<std::string> list = engine::EventSystem::current()->ClickableWidgets();
        for (const std::string& path : list) {
            engine::GameObject* go = w.scene->Find(path);
            ASSERT_NE(go, nullptr) << path;
            EXPECT_EQ(engine::EventSystem::PathOf(*go), path);
            EXPECT_TRUE(go->GetComponent<engine::Button>() || go->GetComponent<engine::Toggle>()) << path;
        }
        const auto listed = [&](const std::string& p) {
            return std::find(list.begin(), list.end(), p) != list.end();
        };
        for (const std::string& p : sc.listed) EXPECT_TRUE(listed(p)) << p;
        for (const std::string& p : sc.hidden) EXPECT_FALSE(listed(p)) << p;
    }
}

// The plain paths work as a player's taps do.
TEST(WidgetPaths, SwitchesAndTheTakeButtonClickByTheirPaths) {
    UiWorld w;
    w.Start();
    w.Run(21);
    w.hub->m_mainMenu->onClickSettings();
    engine::EventSystem& events = *engine::EventSystem::current();
    ASSERT_TRUE(events.ClickPath("Canvas/Settings/Card/Sound"));
    EXPECT_TRUE(Stats::muteSFX());
    ASSERT_TRUE(events.ClickPath("Canvas/Settings/Card/Vibration"));
    EXPECT_TRUE(Stats::muteVibro());
    w.hub->m_mainMenu->m_settings->Hide();

    w.hub->OnOfflineMoney(120);
    w.Run(1);
    const int coins = Stats::coins();
    ASSERT_TRUE(events.ClickPath("Canvas/OfflineMoney/Card/Money"));
    EXPECT_EQ(Stats::coins(), coins + 120);
    EXPECT_FALSE(w.hub->m_offlineMoney->IsVisible());
}

}  // namespace
