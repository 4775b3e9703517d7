/*
 * Forwards trigger and collision events of its object to the player controller, with true for
 * enter, false for exit and a text telling the two kinds apart. Landing on the ground also raises
 * dust.
 */
#include "run/CollosionController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "run/Data.h"
#include "run/PlayerController.h"
#include "world/AssetsContainer.h"
#include "world/LevelController.h"

void CollosionController::OnTriggerEnter(engine::Collider& other) {
    if (PlayerController::Instance)
        PlayerController::Instance->GetCollide(&other.gameObject(), true, &gameObject(), "TRIGGER");
}

void CollosionController::OnTriggerExit(engine::Collider& other) {
    if (PlayerController::Instance)
        PlayerController::Instance->GetCollide(&other.gameObject(), false, &gameObject(), "TRIGGER");
}

void CollosionController::OnCollisionEnter(const engine::Collision& collision) {
    if (PlayerController::Instance)
        PlayerController::Instance->GetCollide(collision.gameObject, true, &gameObject(), "COLLIDER");
    // Game over is read after GetCollide, so if that call ends the run, no dust appears.
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ground") || Data::s_isGameOver) return;
    LevelController* level = LevelController::Instance;
    const engine::Template* dust =
        LevelController::Assets ? LevelController::Assets->m_fx.dropSmoke : nullptr;
    if (!dust || !level || !level->m_game) return;
    // Each contact point gets its own puff, so a landing with four contacts makes four, parented
    // to the game object and removed after a delay of 2.
    for (int i = 0; i < collision.contactCount; ++i) {
        engine::GameObject* fx = scene().Instantiate(*dust, collision.contacts[i].point,
                                                     glm::quat(1, 0, 0, 0), &level->m_game->transform());
        if (fx) scene().Destroy(fx, 2);
    }
}

void CollosionController::OnCollisionExit(const engine::Collision& collision) {
    if (PlayerController::Instance)
        PlayerController::Instance->GetCollide(collision.gameObject, false, &gameObject(), "COLLIDER");
}
