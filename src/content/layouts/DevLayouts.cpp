/*
 * Builds two development tools: a text console with channel buttons, and an overlay of live values
 * with buttons that change them. The console is a parentless object made by a template builder,
 * while the overlay is placed directly on the canvas it is given. In both, the layout creates the
 * labels and panels and hands them to a controlling component, and button clicks call that
 * component's methods.
 */
#include <string>

#include "content/Skins.h"
#include "content/layouts/Layouts.h"
#include "content/layouts/UiKit.h"
#include "cosmetics/SkinSwitchTemp.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CanvasController.h"
#include "ui/OutTo.h"

using namespace uikit;

namespace uilayout {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using glm::vec2;

constexpr const char* kChannelButton = "DebugChannelButton";

// A channel button of the console; a template, so the console can clone it for new channels.
GameObject* BuildChannelButton(Scene& s) {
    // This is channel 0, the button the console starts with. Its height of 70 equals that of the
    // strip it is placed in.
    GameObject* go = s.CreateGameObject("Channel0");
    engine::RectTransform::Of(*go)->Place(vec2(0, 0.5f), vec2(0), vec2(96, 70));
    engine::Image* face = AddImage(*go, "panel", glm::vec4(0.3f, 0.3f, 0.38f, 0.95f));
    go->AddComponent<engine::Button>()->targetGraphic(face);
    FillLabel(s, &go->transform(), "Text", "0", 36);
    return go;
}

// Registers the template on first use and returns the existing one afterwards, so creating the
// console repeatedly does not register it again.
const engine::Template* ChannelButtonTemplate(Scene& s) {
    if (const engine::Template* t = s.FindTemplate(kChannelButton)) return t;
    s.RegisterTemplate({kChannelButton, BuildChannelButton});
    return s.FindTemplate(kChannelButton);
}

}  // namespace

// Has the form of a template builder and runs for each console created. It instantiates a second
// template, the channel button, while building.
GameObject* BuildDebugConsole(Scene& s) {
    GameObject* root = s.CreateGameObject("DebugConsole");
    engine::RectTransform::Of(*root)->Stretch();
    // Drawn above every window of the hub's canvas.
    auto* canvas = root->AddComponent<engine::Canvas>();
    // The sorting order counts only with the override on; a nested canvas otherwise follows its
    // parent's order.
    canvas->overrideSorting(true);
    canvas->sortingOrder(20000);

    GameObject* core = Fill(s, &root->transform(), "Core", vec2(20, 300), vec2(-20, -300));
    AddImage(*core, "panel", glm::vec4(0, 0, 0, 0.72f));
    GameObject* buttons = Rect(s, &core->transform(), "Buttons", vec2(0, 1), vec2(20, -20), vec2(1000, 70));
    const engine::Template* buttonTemplate = ChannelButtonTemplate(s);
    s.Instantiate(*buttonTemplate, &buttons->transform());
    // The button strip starts 20 below the panel's top and is 70 high, so it ends at 90. The top
    // inset of 110 leaves 20 between it and the text.
    GameObject* view = Fill(s, &core->transform(), "View", vec2(24, 24), vec2(-24, -110));
    view->AddComponent<engine::RectMask2D>();
    engine::Text* text =
        FillLabel(s, &view->transform(), "Text", "", 30, glm::vec4(0.85f, 1, 0.85f, 1), false);
    // A fixed size keeps long output from shrinking the font. Aligned to the lower left, the last
    // lines stay at the bottom, and the mask cuts what runs out of the view.
    text->bestFit(false);
    text->alignment(engine::TextAnchor::LowerLeft);

    // The console's component last, so its creation finds the panel and the first button.
    GameObject* toggle = Rect(s, &root->transform(), "Show", vec2(0, 1), vec2(10, -170), vec2(120, 70));
    engine::Image* face = AddImage(*toggle, "panel", glm::vec4(0, 0, 0, 0.6f));
    auto* showButton = toggle->AddComponent<engine::Button>();
    showButton->targetGraphic(face);
    FillLabel(s, &toggle->transform(), "Text", "DBG", 34);

    auto* out = root->AddComponent<OutTo>();
    out->m_core = core;
    out->m_buttons = buttons;
    out->m_text = text;
    // Connected only now because the listener needs the component, which is added after the
    // button.
    showButton->onClick.AddListener([out] { out->onClickShow(); });
    // The console starts closed. The toggle button hangs on the root, outside this panel, so it
    // stays visible and can open it.
    core->SetActive(false);
    return root;
}

CanvasController* BuildDevOverlay(Scene& s, Transform* canvas) {
    GameObject* root = Rect(s, canvas, "DevOverlay", vec2(0, 0.5f), vec2(10, 120), vec2(520, 560));
    auto* cc = root->AddComponent<CanvasController>();
    Transform* rt = &root->transform();
    // Lines are 44 high and 46 apart, so the sixth, at -230, ends at -274. The upper button row
    // reaches 200 from the bottom of the 560 high overlay, which leaves 86 between text and
    // buttons.
    auto line = [&](const std::string& name, float y) {
        engine::Text* t = Label(s, rt, name, "", 30, vec2(0, 1), vec2(0, y), vec2(520, 44));
        t->alignment(engine::TextAnchor::MiddleLeft);
        t->bestFit(false);
        return t;
    };
    cc->_velocityText = line("Velocity", 0);
    cc->_discanceInAirText = line("Distance", -46);
    cc->_jumpFactorText = line("JumpFactor", -92);
    cc->_isGrounded = line("Grounded", -138);
    cc->_jumpText = line("Jump", -184);
    cc->_forwardText = line("Forward", -230);
    // Takes a pointer to a method of the controller. The click callback copies both pointers,
    // since it runs long after this function and its locals are gone. Buttons of 150 by 90 on
    // steps of 160 and 100 leave gaps of 10.
    auto button = [&](const std::string& name, const std::string& caption, float x, float y, auto fn) {
        MakeButton(s, rt, name, vec2(0, 0), vec2(x, y), vec2(150, 90), colors::kGrey, caption, 34,
                   [cc, fn] { (cc->*fn)(); });
    };
    button("Restart", "LEVEL", 0, 110, &CanvasController::Restart);
    button("JumpPlus", "J+", 160, 110, &CanvasController::JumpPlus);
    button("JumpMinus", "J-", 320, 110, &CanvasController::JumpMinus);
    button("ForwardPlus", "F+", 160, 10, &CanvasController::ForwardPlus);
    button("ForwardMinus", "F-", 320, 10, &CanvasController::ForwardMinus);
    // The character skins one after another.
    auto* skins = MakeButton(s, rt, "SkinSwitch", vec2(0, 0), vec2(0, 10), vec2(150, 90), colors::kGrey,
                             "SKIN", 34, nullptr);
    // The button fills the free cell at the lower left. It is made without a callback because the
    // switcher lives on the button's own object and can only be added once that exists; the
    // listener follows after the skin count is set.
    auto* switcher = skins->gameObject().AddComponent<SkinSwitchTemp>();
    switcher->m_skinsAmount = content::skins::kCharacterCount;
    skins->onClick.AddListener([switcher] { switcher->SwitchSkin(); });
    return cc;
}

}  // namespace uilayout
