/*
 * Plays, stops and adjusts sounds looked up by name in a static table. The manager publishes
 * itself on waking and fills the table at start, so names are found only after that. An idle sound
 * plays on its own source, while overlapping or re-pitched plays go to temporary copies under the
 * manager's object. Requests to play or change a sound return false when muted or when the name is
 * unknown.
 */
#include "fx/SoundsMan.h"

#include <cmath>

#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void SoundsMan::Awake() {
    _instance = this;
}

void SoundsMan::Start() {
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::GameObject& child = t.GetChild(i)->gameObject();
        // If two children share a name, the later one replaces the earlier.
        if (auto* src = child.GetComponent<engine::SoundSource>()) m_clips[child.name()] = src;
    }
}

void SoundsMan::OnDestroy() {
    // A newer manager may already have taken over; its instance pointer and clips must survive the
    // old one's destruction.
    if (_instance == this) {
        _instance = nullptr;
        m_clips.clear();
    }
}

engine::SoundSource* SoundsMan::Find(std::string_view name) {
    auto it = m_clips.find(name);
    return it == m_clips.end() ? nullptr : it->second.get();
}

// Copies are created under the manager, so without one there is nothing to play and the result is
// null. pitchFactor multiplies the original's pitch: 1.5 on a source at 0.8 gives 1.2.
engine::SoundSource* SoundsMan::PlayCopy(engine::SoundSource& original, float delay, float pitchFactor) {
    if (!_instance) return nullptr;
    engine::Scene& scene = _instance->scene();
    engine::GameObject* copy = scene.CreateGameObject(original.gameObject().name(), &_instance->transform());
    auto* src = copy->AddComponent<engine::SoundSource>();
    src->playOnAwake(false);
    src->CopySettingsFrom(original);
    // Cleared again in case the copied settings brought the original's flag along.
    src->playOnAwake(false);
    src->pitch(src->pitch() * pitchFactor);
    // The copy exists for 2 s beyond the delay, so its sound has to fit into that time.
    scene.Destroy(copy, delay + 2.0f);
    if (delay > 0)
        src->PlayDelayed(delay);
    else
        src->Play();
    return src;
}

bool SoundsMan::Play(std::string_view name, float delay) {
    if (m_sfxMute) return false;
    engine::SoundSource* src = Find(name);
    if (!src) return false;
    if (src->isPlaying()) {
        PlayCopy(*src, delay, 1.0f);
        return true;
    }
    if (delay > 0)
        src->PlayDelayed(delay);
    else
        src->Play();
    return true;
}

bool SoundsMan::PlayPitch(std::string_view name, float pitch, float delay) {
    if (m_sfxMute) return false;
    engine::SoundSource* src = Find(name);
    if (!src) return false;
    // Plays on a copy even when the original is idle, so the original keeps its own pitch.
    PlayCopy(*src, delay, pitch);
    return true;
}

bool SoundsMan::Stop(std::string_view name) {
    if (m_sfxMute) return false;
    engine::SoundSource* src = Find(name);
    if (!src) return false;
    if (src->isPlaying()) src->Stop();
    return true;
}

bool SoundsMan::Volume(std::string_view name, float volume) {
    if (m_sfxMute) return false;
    engine::SoundSource* src = Find(name);
    if (!src) return false;
    src->volume(volume);
    return true;
}

float SoundsMan::GetVolume(std::string_view name) {
    engine::SoundSource* src = Find(name);
    return src ? src->volume() : 0.0f;
}

// The name is taken by value because the routine outlives the call and needs its own string across
// frames.
engine::Routine SoundsMan::VolumeFade(std::string name, float startVolume, float targetVolume,
                                      float fadeTime) {
    const float delta = targetVolume - startVolume;
    float offset = 0;
    while (std::abs(offset) < std::abs(delta)) {
        // A zero-length fade lands on the target at once.
        if (fadeTime <= 0) break;
        // offset carries the sign of delta: fading 1 to 0 over 2 s with 0.5 s frames adds -0.25
        // each time, four steps in all.
        offset += delta / fadeTime * engine::Time::deltaTime;
        Volume(name, startVolume + offset);
        co_await engine::NextFrame();
    }
    // The last step can overshoot, so the exact target is set at the end; equal start and target
    // volumes come straight here.
    Volume(name, targetVolume);
}
