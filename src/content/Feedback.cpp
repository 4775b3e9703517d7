/*
 * Creates the scene objects behind sound, vibration, delayed calls and quality control. The sound
 * part is driven by a table: each row becomes a child object of the sound manager, with its own
 * source set up from that row. The other components take no settings here.
 */
#include "content/Feedback.h"

#include "fx/AutoQuality.h"
#include "fx/QualitySwitcher.h"
#include "fx/SoundsMan.h"
#include "fx/TimerCall.h"
#include "fx/VibroProc.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace content {
namespace {

struct SoundDef {
    const char* name;  // the name the game plays it by
    const char* clip;  // procedural clip
    // The two looped rows start at 0, so they stay silent until their volume is raised during
    // play.
    float volume;
    bool loop;
};

// Base volumes balance the loud one-shots against the loops heard all run long.
constexpr SoundDef kSounds[] = {
    {"jetpack", "jetpack_loop", 0.0f, true},
    {"jetpack_start", "jetpack_ignite", 0.9f, false},
    {"bike_moving", "engine_loop", 0.0f, true},
    {"bicycle_ring1", "bell_ring1", 0.7f, false},
    {"bicycle_ring2", "bell_ring2", 0.7f, false},
    {"stick", "boing", 0.8f, false},
    {"detouch", "detach", 0.8f, false},
    {"fall", "landing_thump", 1.0f, false},
    {"record_fx_flash", "record_fanfare", 0.9f, false},
    {"start_jetpack_fx", "whoosh", 0.7f, false},
    {"4pok", "confetti_pop", 0.8f, false},
    {"jewel_shot", "gem_shot", 0.6f, false},
    {"jewel_fly", "gem_sparkle", 0.6f, false},
    {"button_click", "click", 0.8f, false},
    {"desk_add_item", "add_item", 0.8f, false},
    {"desk_get_item", "pickup", 0.8f, false},
    {"desk_drop_item", "drop", 0.8f, false},
    {"desk_merge_item", "merge", 0.9f, false},
    {"desk_confirm_bicycle", "confirm", 0.9f, false},
};

}  // namespace

void BuildFeedback(engine::Scene& scene) {
    engine::GameObject* man = scene.CreateGameObject("SoundsMan");
    man->AddComponent<SoundsMan>();
    for (const SoundDef& d : kSounds) {
        // The object takes the row's play name, not the clip's name, so the names in the table
        // must stay distinct and match what the game asks for.
        engine::GameObject* go = scene.CreateGameObject(d.name, &man->transform());
        auto* src = go->AddComponent<engine::SoundSource>();
        // Keeps the sources quiet while the scene starts; each one waits to be played.
        src->playOnAwake(false);
        src->loop(d.loop);
        src->volume(d.volume);
        // A missing clip is logged and doesn't stop the build: that source is left without a clip,
        // and the loop goes on to the next row.
        if (auto clip = engine::AudioClipLibrary::Get(d.clip))
            src->clip(clip);
        else
            engine::Log::Warning(std::string("sound ") + d.name + " has no clip " + d.clip);
    }
    scene.CreateGameObject("VibroProc")->AddComponent<VibroProc>();
    scene.CreateGameObject("TimerCall")->AddComponent<TimerCall>();
    engine::GameObject* quality = scene.CreateGameObject("Quality");
    quality->AddComponent<AutoQuality>();
    quality->AddComponent<QualitySwitcher>();
}

}  // namespace content
