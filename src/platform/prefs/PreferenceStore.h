#pragma once
#include <string>
#include <string_view>

namespace engine {

// A typed key-value store. Every Set is committed when it returns (the on-disk backend keeps it
// through a crash of the game from then on, and has it on the disk a moment later).
// A value read with the wrong type reads as the default.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual int GetInt(std::string_view key, int def) = 0;
    virtual float GetFloat(std::string_view key, float def) = 0;
    virtual std::string GetString(std::string_view key, std::string_view def) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // A value the game can work out again (a measurement of this device): read back at once,
    // but on disk only with the store's next write, scope, flush or snapshot, or when it closes,
    // so a play frame that sets it does not wait for the disk. Outside the on-disk backend (and
    // inside an atomic scope) it is a SetInt.
    virtual void SetIntLater(std::string_view key, int value) { SetInt(key, value); }
    virtual bool HasKey(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Flush() = 0;
    // Atomic scope: writes between Begin and Commit land together or not at all (one
    // transaction). Scopes nest; only the outermost commits.
    virtual void BeginAtomic() = 0;
    virtual void CommitAtomic() = 0;
    // Why writes do not reach the disk (a read-only file, a full disk), from the first failed
    // write on; empty while every write has landed.
    virtual std::string saveError() const { return {}; }
};

}  // namespace engine
