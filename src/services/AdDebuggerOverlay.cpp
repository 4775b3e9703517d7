/*
 * Builds the debugger screen once in Awake, hidden, and lets LateUpdate copy the mediation
 * network's state onto it. The Close button only tells the network to close the debugger; the
 * screen disappears when LateUpdate next finds debuggerVisible() false. The network therefore
 * stays the one source of whether the screen is shown.
 */
#include "services/AdDebuggerOverlay.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ServiceWidgets.h"

void AdDebuggerOverlay::Awake() {
    engine::RectTransform::Of(gameObject())->Stretch();
    engine::Image* screen = ServiceWidgets::FullScreen(gameObject(), "Screen", {0, 0, 0, 0.85f});
    screen_ = &screen->gameObject();
    engine::GameObject& s = screen->gameObject();
    ServiceWidgets::Label(s, "Title", {0.5f, 1}, {0, -80}, {1000, 110}, 60, "Mediation debugger");
    engine::Text* lines = ServiceWidgets::Label(s, "Lines", {0.5f, 0.5f}, {0, 40}, {1000, 1500}, 34, "");
    lines->alignment(engine::TextAnchor::UpperLeft);
    lines->shadowOffset({0, 0});
    lines_ = lines;
    engine::Button* close = ServiceWidgets::LabelledButton(s, "Close", {0.5f, 0}, {0, 90}, {360, 120},
                                                           {0.3f, 0.3f, 0.34f, 1}, "Close");
    close->onClick += [] { engine::AdMediation::Instance().CloseMediationDebugger(); };
    // Only the child is switched off. This component's own object is left alone, so LateUpdate can
    // go on running and show the screen again.
    screen_->SetActive(false);
}

void AdDebuggerOverlay::LateUpdate() {
    const engine::AdMediation& net = engine::AdMediation::Instance();
    if (!screen_) return;
    const bool visible = net.debuggerVisible();
    if (screen_->activeSelf() != visible) screen_->SetActive(visible);
    if (!visible || !lines_) return;
    std::string text;
    for (const auto& line : net.DebuggerLines()) text += line + "\n";
    // The text is rebuilt in each visible frame but handed to the widget only when it differs,
    // which spares needless updates.
    if (lines_->text() != text) lines_->text(text);
}
