/*
 * Draws nothing; it adds each view's text and enabled shadow caster counts to the stats, and the
 * last shadowed view sets shadowMapSize.
 */
#include "platform/render/NullRenderBackend.h"

namespace engine {

void NullRenderBackend::Draw(const RenderQueue& queue, int, int, RenderStats& stats) {
    for (const auto& v : queue.views()) {
        stats.texts += static_cast<int>(v.texts.size());
        if (v.shadow.enabled) {
            stats.shadowCasters += static_cast<int>(v.shadow.casters.size());
            stats.shadowMapSize = v.shadow.size;
        }
    }
}

}  // namespace engine
