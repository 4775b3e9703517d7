/*
 * Publishes the catalogue as Instance; destruction clears only its own registration.
 */
#include "world/AssetsContainer.h"

void AssetsContainer::Awake() {
    Instance = this;
}

void AssetsContainer::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
