/*
 * Matches the canvas to the screen's shape on waking and again on each update, so a resized window
 * is followed.
 */
#include "content/layouts/ScreenFit.h"

#include "content/layouts/UiKit.h"
#include "platform/ui/Canvas.h"

float ScreenFit::MatchFor(float width, float height) {
    // Avoids a division by zero; matching the width is the fallback.
    if (height <= 0) return 0;
    return width / height <= uikit::kReference.x / uikit::kReference.y ? 0.0f : 1.0f;
}

void ScreenFit::Apply() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    const glm::vec2 screen = engine::Canvas::ScreenSize();
    const float match = MatchFor(screen.x, screen.y);
    if (canvas->matchWidthOrHeight() != match) canvas->matchWidthOrHeight(match);
}
