// The durable store: one SQLite database, save.db, in the data folder.
//
// Every entry is read into memory when the store opens, so reads never touch the disk.
// Writes change memory at once and are queued; `save` commits the queue in one transaction
// (synchronous=FULL), so a crash loses at most the writes since the last save and never
// leaves a half-written value. A database that cannot be opened or read is renamed aside as
// save.db.corrupt-<time>, a warning names it, and the store starts empty: nothing is deleted.
#pragma once

#include "host/log.h"
#include "host/store.h"
#include "runtime/memory_store.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace runtime {

class SqliteStore final : public host::Store {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr const char* kFileName = "save.db";

    // Opens (or creates) save.db in `dir`, which must exist. A corrupt file is set aside and
    // a fresh database made. `log` receives warnings here and errors from later saves; it
    // must outlive the store. Throws std::runtime_error only when no database can be made
    // at all (the folder is not writable).
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& dir, host::Log& log);

    // Read-only access for inspecting a store: never creates, renames or writes a file.
    enum class ReadStatus { Ok, Missing, Unreadable };
    struct ReadResult {
        ReadStatus status = ReadStatus::Missing;
        std::unique_ptr<SqliteStore> store;  // set when status is Ok
        std::string error;                   // set when status is Unreadable
    };
    static ReadResult openReadOnly(const std::filesystem::path& dir);

    // Made only through open and openReadOnly (Token is private).
    explicit SqliteStore(Token) {}
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool hasKey(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    void setString(std::string_view key, std::string_view value) override;
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    // Commits every queued write in one transaction. On failure the transaction is rolled
    // back, the queue is kept for the next save, and an error goes to the log.
    void save() override;
    std::vector<std::pair<std::string, std::string>> entries() const override;

    // The value as text (integers in decimal), or none when the key is absent.
    std::optional<std::string> textOf(std::string_view key) const { return cache_.textOf(key); }
    // Writes queued since the last successful save.
    std::size_t pendingWrites() const { return pending_.size(); }
    // The file a corrupt database was moved to when this store opened, if any.
    const std::optional<std::filesystem::path>& setAside() const { return setAside_; }

private:
    void queue(std::string_view key, MemoryStore::Value value);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // prepared once; keys and values are bound, never spliced
    host::Log* log_ = nullptr;
    bool readOnly_ = false;
    MemoryStore cache_;
    // Only the last write to a key matters inside one transaction, so the queue keeps one
    // value per key.
    std::map<std::string, MemoryStore::Value, std::less<>> pending_;
    std::optional<std::filesystem::path> setAside_;
};

}  // namespace runtime
