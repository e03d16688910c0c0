// The durable store: one SQLite database, save.db, in the data folder.
//
// Every entry is read into memory when the store opens, so reads never touch the disk.
// Writes change memory at once and are queued; `save` commits the queue in one transaction
// (synchronous=FULL), so a crash loses at most the writes since the last save and never
// leaves a half-written value. A database that cannot be opened or read is renamed aside as
// save.db.corrupt-<time>, a warning names it, and the store starts empty: nothing is deleted.
// A single entry that does not match its kind (a blob, text under kind int, an integer
// outside 32 bits, a real, an unknown kind) is kept aside alone (host/kept_aside.h) and the
// rest of the save loads.
//
// A failing save keeps its writes queued and is retried by the next one. The store logs one
// warning when saving starts to fail and one when it works again, and keeps the state in
// saveHealth() for a front-end to show the player.
#pragma once

#include "host/log.h"
#include "host/store.h"
#include "runtime/memory_store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

    // A start that shows the game before the database opens (a phone's browser, where
    // opening it takes a good part of the start). After every commit the store keeps its
    // entries in a plain file beside the database (save.db.entries), with the size and a
    // hash of the database file they were read from. openLater reads that file when it
    // belongs to the database as it stands (or finds no save at all, which holds no
    // entries), and the database itself opens on openDatabase(), which the front-end calls
    // once its first frame is shown (or before a save that cannot wait: the page hidden,
    // the game ending). A save asked for before then is held, and made once the database
    // is open and agrees: nothing is written before. What the database holds wins: entries
    // that differ from the file's are never saved over (disagreed(): the front-end starts
    // the game again from the database). Any other
    // start (no file, a file of another database, a damaged one, a journal beside the
    // database) opens the database at once, as open does.
    static std::unique_ptr<SqliteStore> openLater(const std::filesystem::path& dir,
                                                  host::Log& log);
    static constexpr const char* kEntriesFileName = "save.db.entries";
    // The database is not open yet: reads come from the entries file.
    bool opening() const { return opening_; }
    // Opens the database now, if openLater has not yet; compares its entries with the ones
    // the game started from. They agree: the writes made since stand, queued as ever, and a
    // save held meanwhile is made now. They
    // do not (or the database had to be set aside, or could not be opened): the store
    // holds the database's entries, drops every write made since, saves nothing more, and
    // disagreed() is true.
    void openDatabase();
    bool disagreed() const { return disagreed_; }

    // Read-only access for inspecting a store, also while the game has it open: never
    // creates or renames a file. A save left with a hot journal (a commit cut short) reads as
    // the game's next start would see it, with that commit rolled back: by SQLite in place,
    // under its own locks, or on a private copy when the file cannot be written.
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
    void removeKey(std::string_view key) override;
    std::vector<std::pair<std::string, std::string>> entries() const override;

    // The value as text (integers in decimal), or none when the key is absent.
    std::optional<std::string> textOf(std::string_view key) const { return cache_.textOf(key); }
    // Writes queued since the last successful save.
    std::size_t pendingWrites() const { return pending_.size(); }
    // The file a corrupt database was moved to when this store opened, if any.
    const std::optional<std::filesystem::path>& setAside() const { return setAside_; }

    struct SaveHealth {
        bool failing = false;       // the last save (or the open) could not write
        std::string reason;         // why, when failing
        std::uint64_t changes = 0;  // counts every switch between failing and working
    };
    const SaveHealth& saveHealth() const { return health_; }

    // Transactions written since the store opened (a save with nothing queued writes none).
    std::uint64_t commits() const { return commits_; }
    // Called right after each transaction is on the disk, before save returns: what a crash
    // at that instant would leave can be tested there (the driver's `crash after-saves`).
    void setAfterCommit(std::function<void()> hook) { afterCommit_ = std::move(hook); }

    // An entry found unreadable when the store opened.
    // An entry whose stored kind does not match its value. The original is kept aside;
    // `reading` is what the value still stands for (an integer, or a text), stored back in
    // its proper kind, or none when the key is a repeat and the entry is only kept aside.
    struct BadRow {
        std::int64_t rowid = 0;
        std::string key;
        std::string text;  // the value written out as text
        std::string what;  // its kind and column type, for the log
        std::optional<MemoryStore::Value> reading;
    };

private:
    // Commits every queued write in one transaction. On failure the transaction is rolled
    // back, the queue is kept for the next save, and an error goes to the log.
    void commit() override;
    void queue(std::string_view key, std::optional<MemoryStore::Value> value);
    void setFailing(bool failing, const std::string& reason);
    void keepBadRowsAside(std::vector<BadRow> rows);
    // Opens save.db in `dir` into `store` (open's work: a corrupt file set aside, repairs
    // saved).
    static void openIn(SqliteStore& store, const std::filesystem::path& dir, host::Log& log);
    // Writes save.db.entries for the database as it stands, when every entry in memory is
    // the database's (nothing queued); else, or when it cannot, leaves none.
    void keepEntriesFile();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;  // prepared once; keys and values are bound, never spliced
    host::Log* log_ = nullptr;
    bool readOnly_ = false;
    MemoryStore cache_;
    // Only the last write to a key matters inside one transaction, so the queue keeps one
    // value per key.
    // A key without a value is a removal.
    std::map<std::string, std::optional<MemoryStore::Value>, std::less<>> pending_;
    std::vector<std::int64_t> dropRows_;  // unreadable rows, deleted by the next save
    std::optional<std::filesystem::path> setAside_;
    SaveHealth health_;
    std::uint64_t commits_ = 0;
    std::function<void()> afterCommit_;
    std::filesystem::path dir_;
    bool keepEntries_ = false;  // save.db.entries follows every commit (openLater's stores)
    bool opening_ = false;
    bool disagreed_ = false;
    bool saveHeld_ = false;  // a save asked for while opening_
    MemoryStore started_;  // the entries the game started from while opening_
};

}  // namespace runtime
