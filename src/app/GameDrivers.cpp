/*
 * Puts a run tracer into the scene, and an autoplay bot before it when asked, each as a component
 * on its own game object, in one Build call.
 */
#include "app/GameDrivers.h"

#include "app/AutoPlayer.h"
#include "app/RunTracer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace liftoff::app {

void AddGameDrivers(engine::Scene& scene, bool autoplay, int quitAfterRuns) {
    scene.Build([&](engine::Scene& s) {
        if (autoplay) s.CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
        s.CreateGameObject("RunTracer")->AddComponent<RunTracer>()->m_quitAfterRuns = quitAfterRuns;
    });
}

}  // namespace liftoff::app
