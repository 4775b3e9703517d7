#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// The bones of a character skeleton, in this order. The avatar has two: the main skeleton that
// animation and the ragdoll move, and the visible one its skins are drawn on.
struct Bones {
    engine::Ref<engine::GameObject> root, hips, spine, uperArmL, foreArmL, uperArmR, foreArmR, head,
        upperLegL, lowerLegL, upperLegR, lowerLegR;
};
