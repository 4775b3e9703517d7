#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// The game's sounds, synthesised rather than recorded: envelopes, additive and FM tones,
// filtered noise. Every clip is mono at 44100 Hz, peaks below 1, and is deterministic.
// One-shots start and end at silence; the loops ("*_loop") wrap without a seam.
class ProceduralSounds {
public:
    // Every name Generate knows, in a stable order.
    static const std::vector<std::string>& Names();
    // A fresh clip of that name; nullptr for an unknown name.
    static AudioClipPtr Generate(std::string_view name);
};

}  // namespace engine
