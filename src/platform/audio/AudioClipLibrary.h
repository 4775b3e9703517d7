#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

// Every clip the game can fetch by name: the procedural sounds (made on their first play, or all
// ahead by Preload) and any clip registered by hand. Thread-safe.
class AudioClipLibrary {
public:
    // The clip of that name; nullptr (and a warning) for a name nobody knows.
    static AudioClipPtr Get(std::string_view name);
    // Adds or replaces a clip under its own name.
    static void Register(AudioClipPtr clip);
    // Procedural names first, then registered ones, each once.
    static std::vector<std::string> Names();
    // Keeps synthesised clips in `directory` and reads them from there on later starts (see
    // AudioClipCache); an empty directory keeps nothing. Set before the first clip is made.
    static void UseCache(const std::string& directory);
    // Synthesises every procedural clip now, so no frame pays for it later.
    static void Preload();
    // The same on a background thread: start-up goes on meanwhile, and a clip played before
    // its turn is made at once by the player (each clip is made once).
    static void PreloadInBackground();
};

}  // namespace engine
