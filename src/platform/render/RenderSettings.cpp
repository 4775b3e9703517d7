/*
 * Writes the ambient and fog statics back to the values their declarations start with, so both
 * lists have to change together to stay equal.
 */
#include "platform/render/RenderSettings.h"

namespace engine {

void RenderSettings::Reset() {
    ambientMode = AmbientMode::Flat;
    ambientLight = {0.45f, 0.47f, 0.52f, 1};
    ambientSkyColor = {0.55f, 0.6f, 0.7f, 1};
    ambientEquatorColor = {0.45f, 0.45f, 0.48f, 1};
    ambientGroundColor = {0.3f, 0.28f, 0.28f, 1};
    fog = false;
    fogMode = FogMode::Linear;
    fogColor = {0.75f, 0.85f, 0.95f, 1};
    fogStartDistance = 30;
    fogEndDistance = 300;
}

}  // namespace engine
