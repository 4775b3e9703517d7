/*
 * Passes enable changes, delayed calls and routines on to the owning scene, which holds the
 * queues, while the component keeps its own flags and life token. The scene is reached through
 * gameObject_, which must be set before delayed calls or routines are used.
 */
#include "platform/core/Component.h"

#include "platform/core/LifeToken.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

Component::Component() : life_(LifeToken::New()) {}
Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
Scene& Component::scene() const {
    return gameObject_->scene();
}

void Component::enabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Without an object, or once destroyed, only the flag changes.
    if (gameObject_ && !destroyed_) gameObject_->scene().UpdateEnabledState(this);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed_ && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::ScheduleInvoke(const InvokeKey& key, InvokeThunk call, float delay, float repeat) {
    if (destroyed_ || dying_) return;
    Scene& s = scene();
    usedInvokes_ = true;
    // The due time is absolute scene time: a delay of 2 asked for at time 10 is due at 12. Invoke
    // passes a repeat of -1, InvokeRepeating its rate.
    s.invokes_.push_back({this, life_, key, call, s.time_ + static_cast<double>(delay), repeat, false});
}

void Component::CancelInvokeKey(const InvokeKey& key, bool matchKey) {
    // Entries are flagged, not erased, so the queue keeps its size and order; IsInvokingKey skips
    // flagged ones.
    for (auto& e : scene().invokes_)
        if (e.owner == this && (!matchKey || e.key == key)) e.dead = true;
}

void Component::CancelInvoke() {
    CancelInvokeKey(InvokeKey{}, false);
}

bool Component::IsInvokingKey(const InvokeKey& key) const {
    for (auto& e : scene().invokes_)
        if (e.owner == this && !e.dead && e.key == key) return true;
    return false;
}

RoutineId Component::StartCoroutine(Routine routine) {
    return scene().StartRoutine(this, std::move(routine));
}
void Component::StopCoroutine(RoutineId id) {
    scene().StopRoutine(id);
}
void Component::StopAllCoroutines() {
    scene().KillRoutinesOf(this);
}

}  // namespace engine
