#pragma once
// A preference store installed for one test (or one scope) and taken out again after it, so no
// test writes into the next one's profile. Needs only the engine's prefs module.
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"

namespace testsupport {

class PrefsScope {
public:
    // A fresh in-memory store of its own.
    PrefsScope() { engine::PlayerPrefs::Install(&memory_); }
    // A store the test keeps, e.g. one on disk or one it reads back by hand; it must outlive
    // the scope (declare it first).
    explicit PrefsScope(engine::PreferenceStore& store) { engine::PlayerPrefs::Install(&store); }
    ~PrefsScope() { engine::PlayerPrefs::Install(nullptr); }
    PrefsScope(const PrefsScope&) = delete;
    PrefsScope& operator=(const PrefsScope&) = delete;

    // The store of its own (unused when the test passed one in).
    engine::MemoryPreferenceStore& memory() { return memory_; }

private:
    engine::MemoryPreferenceStore memory_;
};

}  // namespace testsupport
