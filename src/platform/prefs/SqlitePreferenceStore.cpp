#include "platform/prefs/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/prefs/FileSyncer.h"

namespace engine {
namespace {

// Our files carry this id in the database header ("LFTP"), so another program's SQLite database
// is told apart from ours even before its tables are looked at.
constexpr int kApplicationId = 0x4C465450;
constexpr int kSchemaVersion = 1;

enum class ValueType : int { Int = 0, Float = 1, String = 2 };

const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type IN (0, 1, 2)),"
    " value"
    ") WITHOUT ROWID;";

// The files SQLite keeps next to a database; they belong to it and move with it.
const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool PathTaken(const std::string& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A destination "<path>.broken-<time>[-n]" not used by any earlier broken copy or its companions.
std::string BrokenName(const std::string& path) {
    const std::string base = path + ".broken-" + Timestamp();
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = PathTaken(candidate);
        for (const char* s : kCompanionSuffixes) taken = taken || PathTaken(candidate + s);
        if (!taken) return candidate;
    }
}

std::string SqliteMessage(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Result of looking at an existing file before it is used.
struct Verdict {
    // Refused: a store of ours that this build must not touch (a newer schema).
    enum Kind { Good, Empty, Broken, Failed, Refused } kind;
    std::string reason;
};

// Errors that say the bytes are not a usable database (as opposed to: cannot be reached now).
bool IsContentError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Verdict ContentOrFailure(sqlite3* db, int rc, const char* what) {
    std::string reason = std::string(what) + ": " + SqliteMessage(db, rc);
    return {IsContentError(rc) ? Verdict::Broken : Verdict::Failed, reason};
}

// Runs a single-value query; rc is the SQLite result.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* t = sqlite3_column_text(st, 0);
        out = t ? reinterpret_cast<const char*>(t) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

// Decides whether an open database is one of our stores, an empty file we may claim, or
// something we must not touch.
Verdict Inspect(sqlite3* db) {
    std::string text;
    int rc = QueryText(db, "PRAGMA integrity_check(1)", text);
    if (rc != SQLITE_OK) return ContentOrFailure(db, rc, "integrity check");
    if (text != "ok") return {Verdict::Broken, "integrity check: " + text};

    std::string appId, version, tables, ours;
    if ((rc = QueryText(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryText(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryText(db, "SELECT count(*) FROM sqlite_master", tables)) != SQLITE_OK ||
        (rc = QueryText(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", ours)) !=
            SQLITE_OK)
        return ContentOrFailure(db, rc, "reading the header");

    const long id = std::strtol(appId.c_str(), nullptr, 10);
    const long ver = std::strtol(version.c_str(), nullptr, 10);
    if (id == 0 && ver == 0 && tables == "0") return {Verdict::Empty, ""};
    if (id != kApplicationId)
        return {Verdict::Broken, "not a liftoff profile (application id " + appId + ")"};
    if (ver > kSchemaVersion)
        return {Verdict::Refused, "written by a newer version of liftoff (profile schema " + version +
                                      ", this build reads schema " + std::to_string(kSchemaVersion) +
                                      "); it is left as it is: run the newer version"};
    if (ver < kSchemaVersion) return {Verdict::Broken, "unknown schema version " + version};
    if (ours.empty()) return {Verdict::Broken, "the prefs table is missing"};

    // The columns we read must be there.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs LIMIT 0", -1, &st, nullptr);
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return {Verdict::Broken, "the prefs table has other columns"};
    return {Verdict::Good, ""};
}

}  // namespace

struct SqlitePreferenceStore::Impl {
    sqlite3* db = nullptr;
    int lockFd = -1;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* update = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    int atomicDepth = 0;
    bool atomicLost = false;  // the open scope's transaction was rolled back by an error
    bool unflushed = false;   // committed writes not yet checkpointed into the main file
    std::string path;
    std::string saveError;  // the first failed write, kept for the player
    // Brings each commit's log to the disk on a thread of its own (see Open).
    std::unique_ptr<FileSyncer> wal;

    // Every row as this connection sees it (its own open transaction included). The store is
    // the profile's only writer (see the lock in Open), so reads are answered from here and
    // only writes reach SQLite; after any failed write or rolled-back scope the mirror is read
    // again from the database, which then holds the truth.
    struct Row {
        ValueType type = ValueType::Int;
        int column = SQLITE_NULL;  // the value's storage class
        sqlite3_int64 i = 0;
        double f = 0;
        std::string text;
    };
    // Its nodes come from the engine's free lists: a key first written in play reaches no heap.
    using Rows = std::map<std::string, Row, std::less<>, PoolAllocator<std::pair<const std::string, Row>>>;
    Rows rows;
    // The value SetIntLater holds for the next write (its row is in the mirror already).
    bool later = false;
    std::string laterKey;
    int laterValue = 0;

    ~Impl() {
        for (sqlite3_stmt* s : {set, update, del, delAll, begin, commit, rollback}) sqlite3_finalize(s);
        if (db) sqlite3_close_v2(db);
        if (lockFd >= 0) close(lockFd);  // releases the lock
    }

    void Fail(const char* what, int rc) {
        Log::Error("profile store " + path + ": " + what + " failed: " + SqliteMessage(db, rc));
    }
    // A failure that loses progress: the first is an error and kept for the player; the ones
    // after it (every later write fails the same way) go to the log file only.
    void FailSave(const char* what, int rc) {
        if (!saveError.empty()) {
            Log::Info("profile store " + path + ": " + what + " failed again: " + SqliteMessage(db, rc));
            return;
        }
        saveError = std::string(what) + " failed: " + SqliteMessage(db, rc);
        Fail(what, rc);
    }

    // Runs a cached statement to completion and resets it. Returns the final result.
    int Run(sqlite3_stmt* st) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // A write: alone it is its own durable transaction; inside an atomic scope it joins it.
    // True when it landed (the caller then updates the mirror).
    bool Write(sqlite3_stmt* st, const char* what) {
        if (atomicDepth > 0 && atomicLost) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            Log::Error("profile store " + path + ": " + what + " dropped: the atomic scope already failed");
            return false;
        }
        const int rc = Run(st);
        if (rc != SQLITE_OK) {
            FailSave(what, rc);
            // Some errors (disk full, I/O) roll the whole transaction back. The rest of the scope
            // must not then land on its own, or the scope would be half applied.
            if (atomicDepth > 0 && sqlite3_get_autocommit(db)) atomicLost = true;
            Reload();
            return false;
        }
        unflushed = true;
        if (atomicDepth == 0) wal->Request();
        return true;
    }

    // The mirror read again from the database. When even that fails, the last rows stay (the
    // player keeps seeing their progress; the failure is logged and the save error stands).
    void Reload() {
        Rows fresh;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            Row& r =
                fresh[std::string(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)))];
            r.type = static_cast<ValueType>(sqlite3_column_int(st, 1));
            r.column = sqlite3_column_type(st, 2);
            if (r.column == SQLITE_INTEGER) r.i = sqlite3_column_int64(st, 2);
            if (r.column == SQLITE_FLOAT) r.f = sqlite3_column_double(st, 2);
            if (r.column == SQLITE_TEXT) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                r.text.assign(text ? text : "",
                              text ? static_cast<std::size_t>(sqlite3_column_bytes(st, 2)) : 0);
            }
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            Fail("read", rc);
            return;
        }
        rows.swap(fresh);
    }

    // Writes a value (`bindValue` binds its type and value to ?2 and ?3). A row the mirror holds
    // is updated in place, which costs SQLite about half the work and the allocations of its
    // upsert; a new key, or a row the update did not find, goes through the upsert.
    template <class BindValue>
    bool Put(std::string_view key, BindValue bindValue) {
        if (rows.find(key) != rows.end()) {
            BindKey(update, key);
            bindValue(update);
            if (!Write(update, "write")) return false;
            if (sqlite3_changes(db) > 0) return true;
        }
        BindKey(set, key);
        bindValue(set);
        return Write(set, "write");
    }

    // The mirror's row for `key`, made if it is new.
    Row& RowOf(std::string_view key) {
        auto it = rows.find(key);
        if (it == rows.end()) it = rows.emplace(std::string(key), Row{}).first;
        return it->second;
    }

    // Bound without a copy: every statement runs, and drops its bindings, before the caller's
    // key and text go away.
    void BindKey(sqlite3_stmt* st, std::string_view key) {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    // The row of `key` when it holds a value of type `want` stored as `columnType`.
    const Row* Find(std::string_view key, ValueType want, int columnType) const {
        const auto it = rows.find(key);
        if (it == rows.end() || it->second.type != want) return nullptr;
        const int actual = it->second.column;
        // A float NaN is stored as NULL.
        return actual == columnType || (want == ValueType::Float && actual == SQLITE_NULL) ? &it->second
                                                                                           : nullptr;
    }
};

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& path,
                                                                   std::string& error) {
    error.clear();
    auto impl = std::make_unique<Impl>();
    impl->path = path;

    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    // One process at a time: an exclusive lock on a side file, held for the store's lifetime.
    // flock belongs to the open file description, so a second Open in this process is refused too.
    const std::string lockPath = path + ".lock";
    impl->lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (impl->lockFd < 0) {
        error = "profile " + path + ": cannot open the lock file " + lockPath + ": " + std::strerror(errno);
        return nullptr;
    }
    if (flock(impl->lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            error = "profile " + path + " is in use by another liftoff process";
        else
            error = "profile " + path + ": cannot lock " + lockPath + ": " + std::strerror(errno);
        return nullptr;
    }

    // The profile is the player's own: a store left readable to others by an older build is
    // closed to its owner, with its side files.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        const std::string p = path + suffix;
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(p.c_str(), st.st_mode & 0700);
    }

    std::string movedAside;
    const bool existed = PathTaken(path);
    if (existed) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        Verdict v{Verdict::Good, ""};
        if (rc != SQLITE_OK) {
            v = ContentOrFailure(db, rc, "open");
        } else {
            // Looking must not change the file: no checkpoint of a foreign WAL into it on close.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(db, 2000);
            v = Inspect(db);
        }
        if (v.kind == Verdict::Good || v.kind == Verdict::Empty) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
            impl->db = db;
        } else {
            sqlite3_close_v2(db);
            if (v.kind == Verdict::Failed || v.kind == Verdict::Refused) {
                error = "profile store " + path + " cannot be opened: " + v.reason;
                return nullptr;
            }
            // Unreadable: keep it, with its companions, under a new name; never overwrite it.
            const std::string dest = BrokenName(path);
            if (std::rename(path.c_str(), dest.c_str()) != 0) {
                error = "profile store " + path + " is unreadable (" + v.reason +
                        ") and could not be moved to " + dest + ": " + std::strerror(errno);
                return nullptr;
            }
            for (const char* s : kCompanionSuffixes) {
                const std::string from = path + s;
                if (PathTaken(from) && std::rename(from.c_str(), (dest + s).c_str()) != 0) {
                    error = "profile store " + path + ": could not move " + from + " to " + dest + s + ": " +
                            std::strerror(errno);
                    return nullptr;
                }
            }
            movedAside = dest;
            Log::Warning("profile store " + path + " was unreadable; moved to " + dest + " (" + v.reason +
                         ")");
        }
    }

    if (!impl->db) {
        const int rc =
            sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            error = "profile store " + path + " cannot be created: " + SqliteMessage(impl->db, rc);
            return nullptr;
        }
        sqlite3_busy_timeout(impl->db, 2000);
    }
    sqlite3* db = impl->db;

    std::string mode;
    int rc = QueryText(db, "PRAGMA journal_mode = WAL", mode);
    if (rc != SQLITE_OK || mode != "wal") {
        error = "profile store " + path + ": cannot switch to WAL mode: " +
                (rc != SQLITE_OK ? SqliteMessage(db, rc) : "journal mode " + mode);
        return nullptr;
    }
    // A commit writes the log (WAL) and returns; the log's own thread then brings it to the disk,
    // so the game never waits for the disk in play. A crash of the game loses nothing that was
    // committed (the log is in the system's hands); a power cut can lose only the commits of the
    // moment before it, never a part of one (the log's frames are checksummed). Folding the log
    // into the main file syncs both files first, as before.
    impl->wal = std::make_unique<FileSyncer>(path + "-wal");
    char* msg = nullptr;
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, &msg);
    if (rc == SQLITE_OK) {
        std::string tables;
        rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", tables);
        if (rc == SQLITE_OK && tables == "0") {
            const std::string init = std::string("BEGIN IMMEDIATE;") + kCreateSchema +
                                     "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                     ";PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";COMMIT;";
            rc = sqlite3_exec(db, init.c_str(), nullptr, nullptr, &msg);
        }
    }
    if (rc != SQLITE_OK) {
        error =
            "profile store " + path + ": cannot prepare the store: " + (msg ? msg : SqliteMessage(db, rc));
        sqlite3_free(msg);
        return nullptr;
    }

    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&impl->set,
         "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&impl->update, "UPDATE prefs SET type = ?2, value = ?3 WHERE key = ?1"},
        {&impl->del, "DELETE FROM prefs WHERE key = ?1"},
        {&impl->delAll, "DELETE FROM prefs"},
        {&impl->begin, "BEGIN IMMEDIATE"},
        {&impl->commit, "COMMIT"},
        {&impl->rollback, "ROLLBACK"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) {
            error = "profile store " + path + ": " + SqliteMessage(db, rc);
            return nullptr;
        }
    }

    // Opened, but SQLite fell back to reading only (the file is write-protected): the game plays
    // on, and the player hears at once that nothing will be kept.
    if (sqlite3_db_readonly(db, "main") == 1) {
        impl->saveError = "the profile file " + path + " is read-only";
        Log::Error("profile store " + path + " is read-only; progress will not be saved");
    }

    impl->Reload();
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore());
    store->impl_ = std::move(impl);
    store->path_ = path;
    store->movedAside_ = std::move(movedAside);
    return store;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (!impl_) return;
    WriteLater();
    if (impl_->atomicDepth > 0) {
        // A scope left open at shutdown: keep what it wrote rather than drop the player's progress.
        Log::Warning("profile store " + path_ + " closed inside an atomic scope; committing it");
        impl_->atomicDepth = 1;
        CommitAtomic();
    }
}

bool SqlitePreferenceStore::ReadAll(std::vector<PreferenceEntry>& out, std::string& error) {
    WriteLater();
    out.clear();
    sqlite3_stmt* st = nullptr;
    int rc =
        sqlite3_prepare_v2(impl_->db, "SELECT key, type, value FROM prefs ORDER BY key", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        PreferenceEntry e;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        e.key.assign(key ? key : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        switch (static_cast<ValueType>(sqlite3_column_int(st, 1))) {
            case ValueType::Int:
                e.type = PreferenceEntry::Type::Int;
                e.intValue = sqlite3_column_int64(st, 2);
                break;
            case ValueType::Float:
                e.type = PreferenceEntry::Type::Float;
                e.floatValue = sqlite3_column_type(st, 2) == SQLITE_NULL
                                   ? std::numeric_limits<double>::quiet_NaN()
                                   : sqlite3_column_double(st, 2);
                break;
            case ValueType::String: {
                e.type = PreferenceEntry::Type::String;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                e.text.assign(text ? text : "",
                              text ? static_cast<std::size_t>(sqlite3_column_bytes(st, 2)) : 0);
                break;
            }
        }
        out.push_back(std::move(e));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = "profile store " + path_ + ": cannot read it whole: " + SqliteMessage(impl_->db, rc);
        return false;
    }
    return true;
}

int SqlitePreferenceStore::GetInt(std::string_view key, int def) {
    const Impl::Row* r = impl_->Find(key, ValueType::Int, SQLITE_INTEGER);
    return r && r->i >= INT_MIN && r->i <= INT_MAX ? static_cast<int>(r->i) : def;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float def) {
    const Impl::Row* r = impl_->Find(key, ValueType::Float, SQLITE_FLOAT);
    if (!r) return def;
    return r->column == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(r->f);
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view def) {
    const Impl::Row* r = impl_->Find(key, ValueType::String, SQLITE_TEXT);
    return r ? r->text : std::string(def);
}

void SqlitePreferenceStore::WriteLater() {
    if (!impl_->later) return;
    impl_->later = false;
    SetInt(impl_->laterKey, impl_->laterValue);
}

void SqlitePreferenceStore::SetIntLater(std::string_view key, int value) {
    if (impl_->atomicDepth > 0) {
        SetInt(key, value);
        return;
    }
    if (impl_->later && impl_->laterKey != key) WriteLater();
    impl_->later = true;
    impl_->laterKey.assign(key);
    impl_->laterValue = value;
    Impl::Row& r = impl_->RowOf(key);
    r.type = ValueType::Int;
    r.column = SQLITE_INTEGER;
    r.i = value;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    WriteLater();
    const bool written = impl_->Put(key, [value](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::Int));
        sqlite3_bind_int64(st, 3, value);
    });
    if (!written) return;
    Impl::Row& r = impl_->RowOf(key);
    r.type = ValueType::Int;
    r.column = SQLITE_INTEGER;
    r.i = value;
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    WriteLater();
    const bool written = impl_->Put(key, [value](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::Float));
        if (std::isnan(value))
            sqlite3_bind_null(st, 3);  // SQLite would store NaN as NULL anyway
        else
            sqlite3_bind_double(st, 3, static_cast<double>(value));
    });
    if (!written) return;
    Impl::Row& r = impl_->RowOf(key);
    r.type = ValueType::Float;
    r.column = std::isnan(value) ? SQLITE_NULL : SQLITE_FLOAT;
    r.f = static_cast<double>(value);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    WriteLater();
    const bool written = impl_->Put(key, [value](sqlite3_stmt* st) {
        sqlite3_bind_int(st, 2, static_cast<int>(ValueType::String));
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    });
    if (!written) return;
    Impl::Row& r = impl_->RowOf(key);
    r.type = ValueType::String;
    r.column = SQLITE_TEXT;
    r.text.assign(value);
}

bool SqlitePreferenceStore::HasKey(std::string_view key) {
    return impl_->rows.find(key) != impl_->rows.end();
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    WriteLater();
    impl_->BindKey(impl_->del, key);
    if (!impl_->Write(impl_->del, "delete")) return;
    if (const auto it = impl_->rows.find(key); it != impl_->rows.end()) impl_->rows.erase(it);
}

void SqlitePreferenceStore::DeleteAll() {
    impl_->later = false;  // goes with everything else
    if (impl_->Write(impl_->delAll, "delete all")) impl_->rows.clear();
}

void SqlitePreferenceStore::Flush() {
    WriteLater();
    // A flush waits for the log's last sync, and folds the log into the main file.
    if (impl_->atomicDepth > 0) return;
    impl_->wal->Wait();
    if (!impl_->unflushed) return;
    const int rc = sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK)
        impl_->FailSave("checkpoint", rc);
    else
        impl_->unflushed = false;
}

void SqlitePreferenceStore::BeginAtomic() {
    if (impl_->atomicDepth == 0) WriteLater();  // on its own, so a failed scope cannot take it along
    if (impl_->atomicDepth++ > 0) return;
    impl_->atomicLost = false;
    const int rc = impl_->Run(impl_->begin);
    if (rc != SQLITE_OK) {
        impl_->FailSave("begin", rc);
        impl_->atomicLost = true;  // writes of this scope would otherwise land one by one
    }
}

void SqlitePreferenceStore::CommitAtomic() {
    if (impl_->atomicDepth == 0) {
        Log::Warning("profile store " + path_ + ": commit without an open atomic scope");
        return;
    }
    if (--impl_->atomicDepth > 0) return;
    if (impl_->atomicLost) {
        if (!sqlite3_get_autocommit(impl_->db)) impl_->Run(impl_->rollback);
        impl_->atomicLost = false;
        impl_->Reload();
        return;
    }
    const int rc = impl_->Run(impl_->commit);
    if (rc == SQLITE_OK) {
        impl_->wal->Request();
        return;
    }
    impl_->FailSave("commit", rc);
    // Never leave the transaction open: every later write would silently wait in it.
    if (!sqlite3_get_autocommit(impl_->db)) impl_->Run(impl_->rollback);
    impl_->Reload();
}

std::string SqlitePreferenceStore::saveError() const {
    if (!impl_) return {};
    return impl_->saveError.empty() && impl_->wal ? impl_->wal->error() : impl_->saveError;
}

void SqlitePreferenceStore::WaitForDisk() {
    if (impl_ && impl_->wal) impl_->wal->Wait();
}

std::uint64_t SqlitePreferenceStore::syncs() const {
    return impl_ && impl_->wal ? impl_->wal->syncs() : 0;
}

}  // namespace engine
