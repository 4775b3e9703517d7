/*
 * Checks which backend an AudioSystem ends up with when it is installed into a scene. The
 * environment variable picks the SDL driver before Install runs, so one case gets a working SDL
 * device thread, another an open that fails, and the headless case needs no driver at all.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace engine {
namespace {

// Sets an environment variable for the scope of a test.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv that follows.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() { had_ ? (void)setenv(name_, old_.c_str(), 1) : (void)unsetenv(name_); }
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(SdlAudioBackend, DummyDriverPullsFromTheMixerOnItsOwnThread) {
    // Declared before the scene, so it is destroyed after it: the driver name stays set for as
    // long as the audio system lives.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Scene scene;
    AudioSystem* audio = AudioSystem::Install(scene, false);
    ASSERT_EQ(audio->backend().name(), "sdl");
    // The cast is valid only because the assertion above has established which backend this is.
    auto& sdl = static_cast<SdlAudioBackend&>(audio->backend());
    EXPECT_EQ(sdl.driver(), "dummy");
    GameObject* go = scene.CreateGameObject("hum");
    auto* src = go->AddComponent<SoundSource>();
    src->loop(true);
    src->clip(std::make_shared<AudioClip>("hum", std::vector<float>(4410, 0.25f)));
    src->Play();
    // The device thread renders on its own schedule; wait (bounded) until it has run a few times.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sdl.callbackCount() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_GE(sdl.callbackCount(), 3u);
    EXPECT_GT(audio->mixer().renderedFrames(), 0);
    src->Stop();
    scene.Frame(1 / 60.0f);
}

TEST(SdlAudioBackend, ADeviceThatCannotOpenFallsBackToTheNullBackend) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    int warnings = 0;
    const int sink =
        Log::AddSink([&](Log::Level l, std::string_view) { warnings += l == Log::Level::Warning; });
    Scene scene;
    AudioSystem* audio = AudioSystem::Install(scene, false);
    // The sink captures a local by reference, so it must be gone before the test returns.
    Log::RemoveSink(sink);
    EXPECT_EQ(audio->backend().name(), "null");
    EXPECT_GE(warnings, 1);
}

TEST(AudioSystem, HeadlessUsesTheNullBackend) {
    Scene scene;
    EXPECT_EQ(AudioSystem::Install(scene, true)->backend().name(), "null");
}

}  // namespace
}  // namespace engine
