#include "platform/audio/AudioClipLibrary.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/AudioClipCache.h"
#include "platform/audio/ProceduralSounds.h"
#include "platform/core/Log.h"

namespace engine {
namespace {
struct Store {
    std::mutex mutex;
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    std::shared_ptr<const AudioClipCache> cache;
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
    const auto& known = ProceduralSounds::Names();
    if (std::find(known.begin(), known.end(), name) == known.end()) {
        Log::Warning("no sound clip named " + std::string(name));
        return nullptr;
    }
    // Made on its first play (a few milliseconds each), not when the scene is built: read from
    // the cache when an earlier start kept it, synthesised (and kept) otherwise.
    // Its length comes from the kept file's header, so a headless run, which only advances its
    // voices, reads no samples at all.
    const auto cacheNow = [] {
        Store& st = TheStore();
        std::lock_guard lock(st.mutex);
        return st.cache;
    };
    auto count = [n = std::string(name), cacheNow] {
        const std::shared_ptr<const AudioClipCache> cache = cacheNow();
        return cache ? cache->Length(n, AudioClip::kDefaultFrequency) : -1;
    };
    AudioClipPtr clip = std::make_shared<AudioClip>(
        std::string(name),
        [n = std::string(name), cacheNow] {
            const std::shared_ptr<const AudioClipCache> cache = cacheNow();
            std::vector<float> samples;
            if (cache && cache->Load(n, AudioClip::kDefaultFrequency, samples)) return samples;
            AudioClipPtr made = ProceduralSounds::Generate(n);
            if (!made) return samples;
            static std::atomic<bool> warned{false};
            if (cache && !cache->Store(n, made->frequency(), made->samples()) && !warned.exchange(true))
                Log::Warning("audio: cannot keep sounds in " + cache->directory() +
                             "; they are made at every start");
            return made->samples();
        },
        std::move(count));
    std::lock_guard lock(s.mutex);
    auto [it, inserted] = s.clips.emplace(std::string(name), clip);
    return it->second;  // a clip registered meanwhile wins
}

void AudioClipLibrary::UseCache(const std::string& directory) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (directory.empty())
        s.cache.reset();
    else
        s.cache = std::make_shared<const AudioClipCache>(directory, AudioClipCache::BuildKey());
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
    for (const std::string& name : ProceduralSounds::Names())
        if (AudioClipPtr clip = Get(name)) clip->samples();
}

namespace {
// The background synthesis, joined before the clip store goes away at exit.
struct Preloader {
    std::thread thread;
    std::atomic<bool> stop{false};
    ~Preloader() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};
}  // namespace

void AudioClipLibrary::PreloadInBackground() {
    TheStore();  // made first, so it outlives the preloader
    static Preloader preloader;
    if (preloader.thread.joinable()) return;
    std::vector<AudioClipPtr> clips;
    for (const std::string& name : ProceduralSounds::Names())
        if (AudioClipPtr clip = Get(name)) clips.push_back(std::move(clip));
    preloader.thread = std::thread([clips = std::move(clips)] {
        for (const AudioClipPtr& clip : clips) {
            if (preloader.stop) return;
            clip->samples();
        }
    });
}

}  // namespace engine
