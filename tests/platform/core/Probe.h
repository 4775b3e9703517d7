#pragma once
// A component that writes every hook it receives into a shared journal, with optional
// actions to run inside a hook. The core tests read the journal to check hook order.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"
#include "platform/core/Time.h"

namespace coretest {

struct Journal {
    std::vector<std::string> lines;
    bool recordSteps = true;  // FixedUpdate / Update / LateUpdate lines

    void Add(std::string s) { lines.push_back(std::move(s)); }
    // Lines that start with `prefix`, in order.
    std::vector<std::string> With(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int IndexOf(const std::string& line) const {
        auto it = std::find(lines.begin(), lines.end(), line);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    void Clear() { lines.clear(); }
};

class Probe : public engine::Component {
public:
    Probe(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}

    std::function<void(Probe&)> onAwake, onStart, onFixedUpdate, onUpdate, onLateUpdate, onDisable, onDestroy;
    int updates = 0, fixedUpdates = 0, lateUpdates = 0;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { j_.Add(name_ + ".OnEnable"); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override {
        ++fixedUpdates;
        Step("FixedUpdate", onFixedUpdate);
    }
    void Update() override {
        ++updates;
        Step("Update", onUpdate);
    }
    void LateUpdate() override {
        ++lateUpdates;
        Step("LateUpdate", onLateUpdate);
    }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool p) override { j_.Add(name_ + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { j_.Add(name_ + ".Quit"); }

    // Targets for delayed calls.
    void Ping() { j_.Add(name_ + ".Ping"); }
    void Pong() { j_.Add(name_ + ".Pong"); }

    Journal& journal() { return j_; }
    const std::string& label() const { return name_; }

private:
    // Actions run from a copy, so an action may clear or replace itself.
    void Note(const char* hook, const std::function<void(Probe&)>& action) {
        j_.Add(name_ + "." + hook);
        if (auto a = action) a(*this);
    }
    void Step(const char* hook, const std::function<void(Probe&)>& action) {
        if (j_.recordSteps) j_.Add(name_ + "." + hook);
        if (auto a = action) a(*this);
    }
    Journal& j_;
    std::string name_;
};

// A scene system that notes its fixed steps and end-of-frame calls.
class ProbeSystem : public engine::SceneSystem {
public:
    explicit ProbeSystem(Journal& j) : j_(j) {}
    void FixedStep(float dt) override {
        lastDt = dt;
        j_.Add("system.FixedStep");
    }
    void EndOfFrame() override { j_.Add("system.EndOfFrame"); }
    float lastDt = 0;

private:
    Journal& j_;
};

constexpr float kFrame = 1.0f / 60.0f;

inline void Frames(engine::Scene& scene, int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) scene.Frame(dt);
}

}  // namespace coretest
