#pragma once
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

// The process-wide preferences store the game writes through. Each write is traced as a
// "pref" line. Without an installed store, an in-memory one is used.
class PlayerPrefs {
public:
    static void Install(PreferenceStore* store);  // not owned; nullptr = the in-memory fallback
    static PreferenceStore& store();

    static int GetInt(std::string_view key, int def = 0) { return store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0) { return store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return store().GetString(key, def);
    }
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // A value the game can work out again, on disk with the store's next write (see
    // PreferenceStore::SetIntLater); traced now, like any write.
    static void SetIntLater(std::string_view key, int value);
    static bool HasKey(std::string_view key) { return store().HasKey(key); }
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save() { store().Flush(); }

    // RAII atomic scope over the installed store. Each outermost scope is one numbered
    // transaction; the "pref" lines written inside it carry its number as "tx".
    class Atomic {
    public:
        Atomic();
        ~Atomic();
        Atomic(const Atomic&) = delete;
        Atomic& operator=(const Atomic&) = delete;
    };
    // The number of the transaction open now (counted from 1 since the start), 0 outside one.
    static long long transaction();
};

}  // namespace engine
