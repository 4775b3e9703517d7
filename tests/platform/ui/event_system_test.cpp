#include <gtest/gtest.h>

#include <vector>

#include "UiTestKit.h"
#include "platform/input/ScriptHooks.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace engine;

namespace {

// A 1080 x 1920 screen (scale 1): canvas units from the centre map straight to pixels.
class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Time::Reset();
        Input::screenSize(kScreen);
        canvas = uitest::MakeCanvas(scene);
        events = scene.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        Input::onUnclaimedPointer.AddListener([this](const PointerEvent& e) { unclaimed.push_back(e.down); });
    }
    void TearDown() override { Input::Reset(); }

    static glm::vec2 At(glm::vec2 fromCentre) { return uitest::ScreenPoint(kScreen, 1, fromCentre); }
    void Down(glm::vec2 p) {
        Input::PushPointer(true, At(p));
        Step();
    }
    void Up(glm::vec2 p) {
        Input::PushPointer(false, At(p));
        Step();
    }
    void Tap(glm::vec2 p) {
        Down(p);
        Up(p);
    }
    void Step() {
        Input::Dispatch();
        scene.Frame(1 / 60.0f);
    }
    GameObject* TopHit(glm::vec2 p) { return events->RaycastObject(At(p)); }

    static constexpr glm::vec2 kScreen{1080, 1920};
    Scene scene;
    GameObject* canvas = nullptr;
    EventSystem* events = nullptr;
    std::vector<bool> unclaimed;
};

TEST_F(Routing, ClickNeedsPressAndReleaseOnTheSameButton) {
    int play = 0, other = 0;
    uitest::MakeButton(scene, canvas, "Play", {0, 0}, {300, 120}, &play);
    uitest::MakeButton(scene, canvas, "Other", {0, -400}, {300, 120}, &other);

    Tap({10, 10});
    EXPECT_EQ(play, 1);
    EXPECT_TRUE(unclaimed.empty());
    EXPECT_EQ(events->currentSelectedGameObject(), scene.Find("Canvas/Play"));

    // Down on the button, up beside it or on another button: no click, and the release is
    // still the UI's (the game never sees half a touch).
    Down({0, 0});
    Up({0, 300});
    Down({0, 0});
    Up({0, -400});
    EXPECT_EQ(play, 1);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(unclaimed.empty());

    // A press on empty screen goes to the game, its release too.
    Tap({0, 600});
    EXPECT_EQ(unclaimed, (std::vector<bool>{true, false}));
    EXPECT_EQ(play, 1);

    // Down on empty screen, up on the button: the game's touch, not a click.
    unclaimed.clear();
    Down({0, 600});
    Up({0, 0});
    EXPECT_EQ(unclaimed, (std::vector<bool>{true, false}));
    EXPECT_EQ(play, 1);
}

TEST_F(Routing, TopmostRaycastTargetTakesThePress) {
    int below = 0, above = 0;
    uitest::MakeButton(scene, canvas, "Below", {0, 0}, {400, 400}, &below);
    Button* top = uitest::MakeButton(scene, canvas, "Above", {100, 0}, {400, 400}, &above);
    // A label on the top button (a raycast target itself) passes the press to its button.
    GameObject* label = uitest::MakeRect(scene, &top->gameObject(), "Label", {0, 0}, {200, 80});
    label->AddComponent<Text>()->text("GO");
    // A decoration over everything that does not catch the pointer.
    Image* sparkle = uitest::MakeImage(scene, canvas, "Sparkle", {0, 0}, {800, 800});
    sparkle->raycastTarget(false);

    EXPECT_EQ(TopHit({0, 0}), label);
    Tap({0, 0});     // overlap: the later sibling is on top
    Tap({-150, 0});  // only the lower one
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);

    // A button that is not interactable still covers what is below it: nothing clicks, the
    // game gets nothing.
    top->interactable(false);
    Tap({0, 0});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(unclaimed.empty());

    // An inactive one is gone for the pointer.
    top->gameObject().SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(below, 2);
    top->gameObject().SetActive(true);
    top->interactable(true);
    Tap({250, 0});
    EXPECT_EQ(above, 2);
}

// Hit tests inside one SameScreen scope share the tree its first one built; once the scope is
// closed, the next hit test sees the screen as it is again.
TEST_F(Routing, HitTestsShareOneTreeOnlyWithinASameScreenScope) {
    int clicks = 0;
    Button* left = uitest::MakeButton(scene, canvas, "Left", {-300, 0}, {400, 400}, &clicks);
    Button* right = uitest::MakeButton(scene, canvas, "Right", {300, 0}, {400, 400}, &clicks);
    {
        const EventSystem::SameScreen look;
        EXPECT_EQ(TopHit({-300, 0}), &left->gameObject());
        EXPECT_EQ(TopHit({300, 0}), &right->gameObject());
        EXPECT_EQ(TopHit({0, 800}), nullptr);
    }
    right->gameObject().SetActive(false);
    EXPECT_EQ(TopHit({300, 0}), nullptr) << "a closed scope leaves no stale tree behind";
    {
        const EventSystem::SameScreen look;
        EXPECT_EQ(TopHit({-300, 0}), &left->gameObject());
        EXPECT_EQ(TopHit({300, 0}), nullptr);
    }
    right->gameObject().SetActive(true);
    const EventSystem::SameScreen next;
    EXPECT_EQ(TopHit({300, 0}), &right->gameObject()) << "each scope builds its own tree";
}

TEST_F(Routing, CanvasGroupsGateAlphaZeroOnlyWhenTheyBlock) {
    int clicks = 0;
    uitest::MakeButton(scene, canvas, "Play", {0, 0}, {300, 120}, &clicks);
    Image* veil = uitest::MakeImage(scene, canvas, "Veil", {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
    auto* group = veil->gameObject().AddComponent<CanvasGroup>();

    group->alpha(0);  // invisible but still blocking
    Tap({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(unclaimed.empty());

    group->blocksRaycasts(false);  // now the pointer passes through to the button and the screen
    Tap({0, 0});
    Tap({0, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(unclaimed, (std::vector<bool>{true, false}));

    // A group that is not interactable switches the buttons under it off.
    auto* menuGroup = scene.Find("Canvas/Play")->AddComponent<CanvasGroup>();
    menuGroup->interactable(false);
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    menuGroup->ignoreParentGroups(true);
    menuGroup->interactable(true);
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Routing, CanvasesStackBySortingOrderWithOverlaysOnTop) {
    int back = 0, front = 0, world = 0;
    GameObject* popup = uitest::MakeCanvas(scene, "Popup");
    popup->GetComponent<Canvas>()->sortingOrder(5);
    uitest::MakeButton(scene, popup, "Ok", {0, 0}, {300, 300}, &front);
    uitest::MakeButton(scene, canvas, "Behind", {0, 0}, {300, 300}, &back);  // created later, sorted lower
    GameObject* store = uitest::MakeCanvas(scene, "Store");
    store->GetComponent<Canvas>()->renderMode(RenderMode::ScreenSpaceCamera);
    store->GetComponent<Canvas>()->sortingOrder(100);  // camera canvases stay under overlays
    uitest::MakeButton(scene, store, "Buy", {0, 0}, {300, 300}, &world);

    Tap({0, 0});
    EXPECT_EQ(front, 1);
    popup->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(back, 1);
    canvas->SetActive(false);
    Tap({0, 0});
    EXPECT_EQ(world, 1);
}

TEST_F(Routing, ToggleFlipsAndReportsEachChange) {
    GameObject* go = &uitest::MakeImage(scene, canvas, "Sound", {0, 0}, {200, 100})->gameObject();
    Image* check = uitest::MakeImage(scene, go, "Check", {0, 0}, {60, 60});
    check->raycastTarget(false);
    auto* toggle = go->AddComponent<Toggle>();
    toggle->graphic(check);
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

    ASSERT_TRUE(toggle->isOn());
    Tap({0, 0});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    Tap({0, 0});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // Setting the same value again reports nothing; the silent setter reports nothing at all.
    toggle->isOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_FALSE(check->enabled());
}

TEST_F(Routing, ScriptClickByPathGoesThroughTheSameRouting) {
    int clicks = 0;
    GameObject* menu = uitest::MakeRect(scene, canvas, "Menu", {0, 0}, {1080, 1920});
    Button* play = uitest::MakeButton(scene, menu, "Play", {0, -300}, {300, 120}, &clicks);
    auto* toggle =
        uitest::MakeImage(scene, menu, "Music", {0, 300}, {200, 100})->gameObject().AddComponent<Toggle>();

    EXPECT_TRUE(ScriptHooks::Click("Canvas/Menu/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events->currentSelectedGameObject(), &play->gameObject());
    EXPECT_TRUE(ScriptHooks::Click("Canvas/Menu/Music"));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(unclaimed.empty());

    // Whatever a real finger could not press, the script cannot either.
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu/Nothing"));
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu"));  // no button there
    play->interactable(false);
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu/Play"));
    play->interactable(true);
    menu->AddComponent<CanvasGroup>()->interactable(false);
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu/Play"));
    menu->GetComponent<CanvasGroup>()->interactable(true);
    menu->SetActive(false);
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu/Play"));
    menu->SetActive(true);
    canvas->GetComponent<Canvas>()->enabled(false);
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu/Play"));
    canvas->GetComponent<Canvas>()->enabled(true);
    EXPECT_TRUE(ScriptHooks::Click("Canvas/Menu/Play"));
    EXPECT_EQ(clicks, 2);

    // Without an event system the hook is gone.
    events->enabled(false);
    EXPECT_FALSE(ScriptHooks::Click("Canvas/Menu/Play"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(Routing, ScrollViewDragsItsContentAndClipsIt) {
    // A 600 x 800 viewport with 2000 units of content, top shown first.
    GameObject* view =
        &uitest::MakeImage(scene, canvas, "List", {0, 0}, {600, 800}, {0, 0, 0, 0.3f})->gameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = scene.CreateGameObject("Content", &view->transform());
    auto* crt = RectTransform::Of(*content);
    crt->SetAnchors({0, 1}, {1, 1});
    crt->pivot({0.5f, 1});
    crt->sizeDelta({0, 2000});
    crt->anchoredPosition({0, 0});
    scroll->content(crt);
    scroll->inertia = false;
    int clicks = 0;
    // A row button inside the content, at the top of the view.
    GameObject* row = scene.CreateGameObject("Row", &content->transform());
    RectTransform::Of(*row)->Place({0.5f, 1}, {0, -100}, {500, 150});
    row->AddComponent<Image>();
    row->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    // A row far below, outside the viewport.
    GameObject* hidden = scene.CreateGameObject("Hidden", &content->transform());
    RectTransform::Of(*hidden)->Place({0.5f, 1}, {0, -1500}, {500, 150});
    hidden->AddComponent<Image>();

    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    // The hidden row is under the viewport's lower edge on screen, but clipped: not hit.
    EXPECT_NE(TopHit({0, -1100}), hidden);
    EXPECT_EQ(TopHit({0, -1100}), nullptr);

    // Press on the row and drag up by 300: the content follows and the press is no click.
    const glm::vec2 start(0, 400 - 100);
    Down(start);
    for (int i = 1; i <= 6; ++i) {
        Input::MovePointer(At(start + glm::vec2(0, 50.0f * static_cast<float>(i))));
        Step();
    }
    Up(start + glm::vec2(0, 300));
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(crt->anchoredPosition().y, 300, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 300.0f / 1200.0f, 1e-4f);
    EXPECT_TRUE(unclaimed.empty());

    // The wheel moves it too; jumping to the bottom end shows the last 800 units.
    Input::MovePointer(At({0, 0}));
    Input::Scroll(-1);
    Step();
    EXPECT_NEAR(crt->anchoredPosition().y, 300 + scroll->scrollSensitivity, 1e-3f);
    scroll->verticalNormalizedPosition(0);
    EXPECT_NEAR(crt->anchoredPosition().y, 1200, 1e-3f);
    EXPECT_EQ(TopHit({0, -1500 + 1200 + 400}), hidden);

    // Dragged past the end, it springs back once released.
    Down({0, 0});
    for (int i = 1; i <= 4; ++i) {
        Input::MovePointer(At({0, 100.0f * static_cast<float>(i)}));
        Step();
    }
    EXPECT_GT(crt->anchoredPosition().y, 1200);
    EXPECT_LT(crt->anchoredPosition().y, 1200 + 400);  // rubber band: less than the finger moved
    Up({0, 400});
    for (int i = 0; i < 120; ++i) Step();
    EXPECT_NEAR(crt->anchoredPosition().y, 1200, 0.5f);
}

}  // namespace

namespace {

TEST_F(Routing, ButtonsDipWhilePressedAndBounceBack) {
    int clicks = 0;
    Button* b = uitest::MakeButton(scene, canvas, "Play", {0, 0}, {300, 120}, &clicks);
    Image* face = b->gameObject().GetComponent<Image>();
    auto* rt = RectTransform::Of(b->gameObject());
    Down({0, 0});
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_NEAR(rt->visualScale(), b->pressScale, 0.01f);
    EXPECT_EQ(face->tint(), b->pressedColor);
    // Hit tests ignore the dip: a release near the edge still clicks.
    Up({148, 58});
    EXPECT_EQ(clicks, 1);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Step();
        peak = std::max(peak, rt->visualScale());
    }
    EXPECT_GT(peak, 1.0f);  // overshoots on the way back
    EXPECT_NEAR(rt->visualScale(), 1.0f, 1e-3f);
    EXPECT_EQ(face->tint(), b->normalColor);
    b->interactable(false);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(face->tint(), b->disabledColor);
}

TEST_F(Routing, FlickedScrollViewGlidesThenStops) {
    GameObject* view = &uitest::MakeImage(scene, canvas, "List", {0, 0}, {600, 800})->gameObject();
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = scene.CreateGameObject("Content", &view->transform());
    auto* crt = RectTransform::Of(*content);
    crt->SetAnchors({0, 1}, {1, 1});
    crt->pivot({0.5f, 1});
    crt->sizeDelta({0, 5000});
    scroll->content(crt);
    Down({0, -300});
    for (int i = 1; i <= 5; ++i) {
        Input::MovePointer(At({0, -300.0f + 60.0f * static_cast<float>(i)}));
        Step();
    }
    Up({0, 0});
    const float released = crt->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 0);
    Step();
    const float next = crt->anchoredPosition().y;
    EXPECT_GT(next, released);  // still moving
    for (int i = 0; i < 600; ++i) Step();
    EXPECT_EQ(scroll->velocity(), glm::vec2(0));
    const float rest = crt->anchoredPosition().y;
    Step();
    EXPECT_EQ(crt->anchoredPosition().y, rest);
    EXPECT_GT(rest, next);
}

}  // namespace
