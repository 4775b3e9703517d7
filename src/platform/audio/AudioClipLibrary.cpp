#include "platform/audio/AudioClipLibrary.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/audio/ProceduralSounds.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
struct Store {
    std::mutex mutex;
    std::map<std::string, AudioClipPtr, std::less<>> clips;
};
Store& TheStore() {
    static Store store;
    return store;
}
}  // namespace

AudioClipPtr AudioClipLibrary::Get(std::string_view name) {
    Store& s = TheStore();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    }
    AudioClipPtr clip = ProceduralSounds::Generate(name);  // outside the lock: may take milliseconds
    if (!clip) {
        Log::Warning("no sound clip named " + std::string(name));
        return nullptr;
    }
    std::lock_guard lock(s.mutex);
    auto [it, inserted] = s.clips.emplace(std::string(name), clip);
    return it->second;  // a clip registered meanwhile wins
}

void AudioClipLibrary::Register(AudioClipPtr clip) {
    if (!clip) return;
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.clips[clip->name()] = std::move(clip);
}

std::vector<std::string> AudioClipLibrary::Names() {
    std::vector<std::string> names = ProceduralSounds::Names();
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    for (auto& [name, clip] : s.clips)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

void AudioClipLibrary::Preload() {
    for (const std::string& name : ProceduralSounds::Names()) Get(name);
}

}  // namespace engine
