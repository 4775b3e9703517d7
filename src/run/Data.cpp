/*
 * Clears motion, landing and touch state on waking; the positions and jump factor stay as they
 * were.
 */
#include "run/Data.h"

void Data::Awake() {
    s_discanceInAir = 0;
    s_velocity = glm::vec3(0);
    s_isGrounded = false;
    s_isGameOver = false;
    s_isButtonPressed = false;
}
