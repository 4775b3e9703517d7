#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceEntry.h"
#include "platform/prefs/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The profile store on disk: one SQLite database in WAL mode, one row per key with its type.
// Every Set is committed when it returns, and survives a crash of the game from then on; the
// store's own thread brings it to the disk a moment later (WaitForDisk waits for that). Reads come from a
// mirror of the rows kept in memory (the store is the profile's only writer), so they never touch the disk. A
// file that is not a valid store is renamed aside (never deleted) and a fresh store starts; a second process
// gets a clear error, and so does a store written by a newer version, which is left as it is. A store that
// opens but cannot be written (a read-only file) still plays, and saveError() says why from the start.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates the store at `path`. Returns null with `error` set when the store cannot
    // be used (for instance, another process holds it).
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& path, std::string& error);
    ~SqlitePreferenceStore() override;

    int GetInt(std::string_view key, int def) override;
    float GetFloat(std::string_view key, float def) override;
    std::string GetString(std::string_view key, std::string_view def) override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetIntLater(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Flush() override;
    void BeginAtomic() override;
    void CommitAtomic() override;
    std::string saveError() const override;
    // Returns once every commit so far is on the disk.
    void WaitForDisk();
    // Syncs of the log done on the store's thread so far.
    std::uint64_t syncs() const;

    // Every entry, read in one statement and so one consistent state (a session recording's
    // snapshot). False with `error` when the store cannot be read.
    bool ReadAll(std::vector<PreferenceEntry>& out, std::string& error);

    const std::string& path() const { return path_; }
    // Where a broken file was moved at open, empty if none.
    const std::string& movedAsidePath() const { return movedAside_; }

private:
    SqlitePreferenceStore() = default;
    // Writes the value held by SetIntLater, if any, before anything else reaches the database.
    void WriteLater();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    std::string movedAside_;
};

}  // namespace engine
