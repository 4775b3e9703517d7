/*
 * Writes the run's live values from Data into four optional labels on a timer that Start sets up,
 * and holds the button handlers of the overlay. The labels are polled, so a change in Data appears
 * at the next tick. A label that the scene leaves unset is skipped.
 */
#include "ui/CanvasController.h"

#include <cstdio>

#include "platform/core/TextFormat.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "run/Data.h"
#include "world/LevelController.h"

std::string CanvasController::F2(float v) {
    // The longest finite float needs a sign, 39 digits, the point, two decimals and the
    // terminator: 44 bytes, so 48 hold it uncut.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

std::string CanvasController::VectorF2(const glm::vec3& v) {
    return "(" + F2(v.x) + ", " + F2(v.y) + ", " + F2(v.z) + ")";
}

void CanvasController::Start() {
    InvokeRepeating(&CanvasController::UpdateLabels, 0.25f, 0.25f);
}

void CanvasController::UpdateLabels() {
    if (_velocityText) _velocityText->text("velocity = " + VectorF2(Data::s_velocity));
    if (_discanceInAirText) _discanceInAirText->text("distace = " + F2(Data::s_discanceInAir));
    if (_jumpFactorText) _jumpFactorText->text("jump factor = " + F2(Data::s_firstJumpFactor));
    if (_isGrounded) _isGrounded->text(std::string("grounded = ") + engine::BoolText(Data::s_isGrounded));
}

void CanvasController::Restart() {
    if (!LevelController::Instance) return;
    LevelController::Instance->DestroyLevel();
    LevelController::Instance->GenerateLevel();
}

void CanvasController::JumpPlus() {
    engine::PlayerPrefs::Save();
}

void CanvasController::JumpMinus() {
    engine::PlayerPrefs::Save();
}

void CanvasController::ForwardPlus() {
    engine::PlayerPrefs::Save();
}

void CanvasController::ForwardMinus() {
    engine::PlayerPrefs::Save();
}
