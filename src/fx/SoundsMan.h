#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {
class SoundSource;
}

// Sound effects by name: every direct child of the manager's object that carries a sound
// source is registered under its object's name when the scene starts. Overlapping plays of
// one sound run on short-lived copies so they do not cut each other off.
class SoundsMan : public engine::Component {
public:
    static inline std::map<std::string, engine::Ref<engine::SoundSource>, std::less<>> m_clips;
    static inline bool m_sfxMute = false;
    static inline SoundsMan* _instance = nullptr;

    static void MuteSFX(bool mute) { m_sfxMute = mute; }
    static bool Play(std::string_view name, float delay = 0);
    static bool PlayPitch(std::string_view name, float pitch, float delay = 0);
    static bool Stop(std::string_view name);
    static bool Volume(std::string_view name, float volume);
    static float GetVolume(std::string_view name);
    // A routine the caller starts: fades the named sound's volume one step per frame.
    static engine::Routine VolumeFade(std::string name, float startVolume, float targetVolume,
                                      float fadeTime);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static engine::SoundSource* Find(std::string_view name);
    static engine::SoundSource* PlayCopy(engine::SoundSource& original, float delay, float pitchFactor);
};
