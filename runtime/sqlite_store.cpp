#include "runtime/sqlite_store.h"

#include "host/kept_aside.h"
#include "host/number_text.h"
#include "runtime/system_clock.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <variant>

namespace runtime {

namespace fs = std::filesystem;

namespace {

// Kinds as they stand in the `kind` column.
constexpr const char* kKindInt = "int";
constexpr const char* kKindText = "text";

constexpr const char* kSchema =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?, ?, ?)";
constexpr const char* kDeleteKey = "DELETE FROM entries WHERE key = ?";
constexpr const char* kDeleteRow = "DELETE FROM entries WHERE rowid = ?";

// A failure while opening. `fatal` failures are not the file's fault (the database is busy
// in another process, the disk is full, memory ran out): the file must be left alone.
struct OpenError {
    std::string message;
    bool fatal = false;
    int code = 0;  // SQLite's extended result code, when it was SQLite's error
};

bool isFatal(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

OpenError errorOf(sqlite3* db, int code) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {std::move(msg), isFatal(code), db ? sqlite3_extended_errcode(db) : code};
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Runs a statement without parameters to its end; the first column of the first row, if
// any, goes to `firstValue`.
std::optional<OpenError> run(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return errorOf(db, rc);
    bool first = true;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        if (first && firstValue) {
            const auto* text = sqlite3_column_text(s.stmt, 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    if (rc != SQLITE_DONE) return errorOf(db, rc);
    return std::nullopt;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
}

const char* typeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "a null";
    }
}

// The value of a column written out as text, whatever its type: what a kept-aside copy holds.
std::string valueAsText(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", sqlite3_column_double(stmt, column));
            return buf;
        }
        case SQLITE_BLOB: {
            static constexpr char kHex[] = "0123456789abcdef";
            const auto* bytes =
                static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
            const int n = sqlite3_column_bytes(stmt, column);
            std::string out = "x'";
            for (int i = 0; i < n; ++i) {
                out += kHex[bytes[i] >> 4];
                out += kHex[bytes[i] & 15];
            }
            return out + "'";
        }
        case SQLITE_NULL: return "NULL";
        default: return columnText(stmt, column);
    }
}

// What an entry whose kind does not match its value still stands for. The value's own type
// decides, not the kind column: an integer is an integer (beyond 32 bits, the nearest
// limit); a real or a text that reads as a whole number is that number ("1", "1.0"); any
// other text (a blob's bytes, a fraction) stays a text, which the entry's reader judges
// (an ownership entry holding anything but 0 counts as bought).
MemoryStore::Value readingOf(sqlite3_stmt* stmt, int column) {
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: return clamp32(sqlite3_column_int64(stmt, column));
        case SQLITE_FLOAT: {
            const double d = sqlite3_column_double(stmt, column);
            if (const auto whole = host::wholeNumberOf(d)) return clamp32(*whole);
            return valueAsText(stmt, column);
        }
        default: {
            std::string text = columnText(stmt, column);
            if (const auto whole = host::readsAsInteger(text)) return clamp32(*whole);
            return text;
        }
    }
}

// Reads every entry into `out`. A file we did not write (another schema) is as unreadable as
// garbage. A single entry whose value does not match its kind goes to `bad` as well, so that
// its original is kept aside while what it still stands for loads.
std::optional<OpenError> loadAll(sqlite3* db, bool create, MemoryStore& out,
                                 std::vector<SqliteStore::BadRow>& bad) {
    std::string count;
    if (auto e = run(db, "SELECT count(*) FROM sqlite_master", &count)) return e;
    if (count == "0") {
        if (!create) return std::nullopt;  // an empty database: a store with no entries
        return run(db, kSchema);
    }
    std::string check;
    if (auto e = run(db, "PRAGMA quick_check", &check)) return e;
    if (check != "ok") return OpenError{"integrity check failed: " + check};

    Statement s;
    int rc = sqlite3_prepare_v2(db, "SELECT rowid, key, kind, value FROM entries ORDER BY rowid",
                                -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return errorOf(db, rc);
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        const std::string key = columnText(s.stmt, 1);
        const std::string kind = columnText(s.stmt, 2);
        const int type = sqlite3_column_type(s.stmt, 3);
        const bool textKey = sqlite3_column_type(s.stmt, 1) == SQLITE_TEXT;
        if (textKey && kind == kKindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 3);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                out.set(key, static_cast<std::int32_t>(v));
                continue;
            }
        } else if (textKey && kind == kKindText && type == SQLITE_TEXT) {
            out.set(key, columnText(s.stmt, 3));
            continue;
        }
        bad.push_back({sqlite3_column_int64(s.stmt, 0), key, valueAsText(s.stmt, 3),
                       "kind \"" + kind + "\" with " + typeName(type) + " value" +
                           (textKey ? "" : " under a key that is not text"),
                       readingOf(s.stmt, 3)});
    }
    if (rc != SQLITE_DONE) return errorOf(db, rc);
    // Only a key stored as something other than text can meet a key read before: a sound
    // entry stays, else the first one read; the other is kept aside only.
    for (SqliteStore::BadRow& row : bad) {
        if (out.hasKey(row.key))
            row.reading.reset();
        else
            out.set(row.key, *row.reading);
    }
    return std::nullopt;
}

// A file that does not even start as an SQLite database is judged before SQLite opens it:
// opening would let SQLite play a journal found beside it into the file, or discard that
// journal, and both must stay exactly as they are. (An empty file is a new database.)
std::optional<OpenError> checkHeader(const fs::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0) return std::nullopt;  // missing, unreadable or empty: SQLite decides
    char head[sizeof kMagic] = {};
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const auto n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof head) || std::memcmp(head, kMagic, sizeof head) != 0)
        return OpenError{"file is not a database"};
    return std::nullopt;
}

std::string timeStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    char buf[32] = "0";
    if (localtime_r(&t, &local)) std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// A name beside `file` that nothing uses yet: save.db.corrupt-<time>, then -2, -3, ...
fs::path asideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + timeStamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + "-journal", ec);
         ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Makes an empty save.db readable and writable by its owner only. SQLite gives its journal
// the database file's mode, so this covers the journal too.
bool createPrivateFile(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST;
    ::fchmod(fd, 0600);  // the umask may have cleared bits; it never adds any
    ::close(fd);
    return true;
}

}  // namespace

namespace {

// ---- the entries file: the store's entries beside the database, for a start that reads them
// before the database opens (openLater) ---------------------------------------------------------
//
//   zigroll entries 1
//   <size of save.db> <a hash of its bytes, 16 hex digits>
//   i|t <key bytes> <value bytes>      then the key and the value (an integer in decimal),
//   <key><value>                       and a line break; one such pair of lines an entry
//   end
constexpr std::string_view kEntriesMagic = "zigroll entries 1\n";
constexpr std::string_view kEntriesEnd = "end\n";

// The whole file in one read.
std::optional<std::string> readWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size < 0 || !in.seekg(0)) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size)) return std::nullopt;
    return bytes;
}

// The database file as it stands: its size and a hash of every byte (FNV-1a's constants,
// eight bytes a step, mixed), written as the entries file's second line. It tells a file
// written for this database from one left by an earlier state of it; whether the entries
// agree is still checked when the database opens.
std::optional<std::string> fingerprintOf(const fs::path& file) {
    const std::optional<std::string> bytes = readWholeFile(file);
    if (!bytes) return std::nullopt;
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h = 14695981039346656037ull ^ bytes->size();
    std::size_t i = 0;
    for (; i + 8 <= bytes->size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes->data() + i, 8);
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    }
    for (; i < bytes->size(); ++i) h = (h ^ static_cast<unsigned char>((*bytes)[i])) * kPrime;
    char line[64];
    std::snprintf(line, sizeof line, "%zu %016llx\n", bytes->size(),
                  static_cast<unsigned long long>(h));
    return std::string(line);
}

std::string entriesText(const MemoryStore& cache, const std::string& fingerprint) {
    std::string out(kEntriesMagic);
    out += fingerprint;
    for (const auto& [key, text] : cache.entries()) {
        const MemoryStore::Value* value = cache.find(key);
        out += std::holds_alternative<std::int32_t>(*value) ? "i " : "t ";
        out += std::to_string(key.size()) + ' ' + std::to_string(text.size()) + '\n';
        out += key;
        out += text;
        out += '\n';
    }
    out += kEntriesEnd;
    return out;
}

// The entries of a file written for `fingerprint`; none when it is of another database, cut
// short, or not of this form in any way.
std::optional<MemoryStore> parseEntries(std::string_view text, std::string_view fingerprint) {
    if (text.substr(0, kEntriesMagic.size()) != kEntriesMagic) return std::nullopt;
    text.remove_prefix(kEntriesMagic.size());
    if (text.substr(0, fingerprint.size()) != fingerprint) return std::nullopt;
    text.remove_prefix(fingerprint.size());
    MemoryStore entries;
    const auto number = [&text](char end) -> std::optional<std::size_t> {
        std::size_t n = 0, digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 10) {
            n = n * 10 + static_cast<std::size_t>(text.front() - '0');
            text.remove_prefix(1);
            ++digits;
        }
        if (digits == 0 || text.empty() || text.front() != end) return std::nullopt;
        text.remove_prefix(1);
        return n;
    };
    while (text != kEntriesEnd) {
        if (text.size() < 2 || (text[0] != 'i' && text[0] != 't') || text[1] != ' ')
            return std::nullopt;
        const bool integer = text[0] == 'i';
        text.remove_prefix(2);
        const auto keySize = number(' ');
        const auto valueSize = number('\n');
        if (!keySize || !valueSize || text.size() < *keySize + *valueSize + 1 ||
            text[*keySize + *valueSize] != '\n')
            return std::nullopt;
        const std::string key(text.substr(0, *keySize));
        const std::string value(text.substr(*keySize, *valueSize));
        text.remove_prefix(*keySize + *valueSize + 1);
        if (entries.find(key)) return std::nullopt;
        if (integer) {
            const auto whole = host::readsAsInteger(value);
            if (!whole || *whole < INT32_MIN || *whole > INT32_MAX ||
                std::to_string(*whole) != value)
                return std::nullopt;
            entries.set(key, static_cast<std::int32_t>(*whole));
        } else {
            entries.set(key, value);
        }
    }
    return entries;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& dir, host::Log& log) {
    auto store = std::make_unique<SqliteStore>(Token{});
    openIn(*store, dir, log);
    return store;
}

void SqliteStore::openIn(SqliteStore& opened, const fs::path& dir, host::Log& log) {
    const fs::path file = dir / kFileName;
    SqliteStore* store = &opened;
    store->log_ = &log;
    store->dir_ = dir;

    std::vector<BadRow> bad;
    auto attempt = [&]() -> std::optional<OpenError> {
        store->cache_ = MemoryStore();
        bad.clear();
        if (!createPrivateFile(file))
            return OpenError{"cannot create " + file.string() + ": " + std::strerror(errno), true};
        if (auto e = checkHeader(file)) return e;
        int rc = sqlite3_open_v2(file.c_str(), &store->db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) return errorOf(store->db_, rc);
        sqlite3_busy_timeout(store->db_, 2000);
        sqlite3_extended_result_codes(store->db_, 1);
        // A rollback journal with full syncs: a commit is on the disk when save returns, and
        // a commit cut short by a crash is rolled back on the next open.
        if (auto e = run(store->db_, "PRAGMA journal_mode=DELETE")) return e;
        if (auto e = run(store->db_, "PRAGMA synchronous=FULL")) return e;
        if (auto e = loadAll(store->db_, true, store->cache_, bad)) return e;
        rc = sqlite3_prepare_v3(store->db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &store->upsert_,
                                nullptr);
        if (rc != SQLITE_OK) return errorOf(store->db_, rc);
        return std::nullopt;
    };
    auto closeDb = [&] {
        sqlite3_finalize(store->upsert_);
        store->upsert_ = nullptr;
        sqlite3_close_v2(store->db_);
        store->db_ = nullptr;
    };

    auto error = attempt();
    if (!error) {
        // SQLite quietly opens a write-protected file read-only; every save would then fail.
        if (sqlite3_db_readonly(store->db_, "main") == 1) {
            log.warning(file.string() + " is read-only: progress will not be saved");
            store->health_.failing = true;
            store->health_.reason = "the save file is read-only";
            store->health_.changes = 1;
        }
        store->keepBadRowsAside(std::move(bad));
        store->keepEntriesFile();
        return;
    }
    closeDb();
    if (error->fatal)
        throw std::runtime_error("cannot open " + file.string() + ": " + error->message);

    // Set the file aside with its journal (the pair belongs together: a journal left behind
    // would be played back into the fresh database), then start again from nothing.
    const fs::path aside = asideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec)
        throw std::runtime_error("cannot move unreadable " + file.string() +
                                 " aside: " + ec.message());
    for (const char* sidecar : {"-journal", "-wal", "-shm"}) {
        const fs::path from = file.string() + sidecar;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, aside.string() + sidecar, ec);
        if (ec)
            throw std::runtime_error("cannot move " + from.string() + " aside: " + ec.message());
    }
    store->setAside_ = aside;
    log.warning("the saved data in " + file.string() + " cannot be read (" + error->message +
                "); it was moved to " + aside.string() + " and the game starts with fresh data");

    error = attempt();
    if (error) {
        closeDb();
        throw std::runtime_error("cannot create " + file.string() + ": " + error->message);
    }
    store->keepEntriesFile();
}

std::unique_ptr<SqliteStore> SqliteStore::openLater(const fs::path& dir, host::Log& log) {
    const fs::path file = dir / kFileName;
    std::error_code ec;
    const bool journal = fs::exists(file.string() + "-journal", ec) || ec;
    std::optional<MemoryStore> entries;
    if (!journal) {
        const bool saved = fs::exists(file, ec) || ec;
        if (!saved) {
            entries.emplace();  // nothing saved yet: no entries
        } else if (const auto fingerprint = fingerprintOf(file)) {
            if (const auto text = readWholeFile(dir / kEntriesFileName))
                entries = parseEntries(*text, *fingerprint);
        }
    }
    auto store = std::make_unique<SqliteStore>(Token{});
    store->keepEntries_ = true;
    if (!entries) {
        openIn(*store, dir, log);
        return store;
    }
    store->log_ = &log;
    store->dir_ = dir;
    store->cache_ = *entries;
    store->started_ = std::move(*entries);
    store->opening_ = true;
    return store;
}

void SqliteStore::openDatabase() {
    if (!opening_) return;
    opening_ = false;
    // What the game read and wrote since it started from the entries file, kept aside while
    // the database opens into the store.
    MemoryStore early = std::move(cache_);
    auto earlyWrites = std::move(pending_);
    pending_.clear();
    std::string why;
    try {
        openIn(*this, dir_, *log_);
        if (setAside_)
            why = "it could not be read and was set aside";
        else if (!(cache_ == started_) || !pending_.empty() || !dropRows_.empty() || commits_ > 0)
            why = "it holds other entries";
    } catch (const std::exception& e) {
        why = std::string("it could not be opened: ") + e.what();
    }
    started_ = MemoryStore();
    const bool held = saveHeld_;
    saveHeld_ = false;
    if (why.empty()) {
        cache_ = std::move(early);
        pending_ = std::move(earlyWrites);
        if (held) commit();
        return;
    }
    disagreed_ = true;
    std::error_code ec;
    fs::remove(dir_ / kEntriesFileName, ec);
    log_->warning("the game started from " + std::string(kEntriesFileName) + ", but " +
                  (dir_ / kFileName).string() + " does not agree (" + why +
                  "): nothing from this start is saved, and the game starts again from the save");
    setFailing(true, "the game starts again from the save");
}

void SqliteStore::keepEntriesFile() {
    if (!keepEntries_ || !db_) return;
    const fs::path path = dir_ / kEntriesFileName;
    const fs::path fresh = path.string() + ".new";
    std::error_code ec;
    // Only entries that are the database's own: with writes queued, none is kept (the next
    // commit writes it).
    std::optional<std::string> fingerprint;
    if (pending_.empty() && dropRows_.empty()) fingerprint = fingerprintOf(dir_ / kFileName);
    bool kept = false;
    if (fingerprint) {
        const std::string text = entriesText(cache_, *fingerprint);
        struct Closer {
            void operator()(std::FILE* f) const { std::fclose(f); }
        };
        std::unique_ptr<std::FILE, Closer> out(std::fopen(fresh.c_str(), "wb"));
        kept = out && std::fwrite(text.data(), 1, text.size(), out.get()) == text.size() &&
               std::fclose(out.release()) == 0;
        if (kept) {
            ::chmod(fresh.c_str(), 0600);
            fs::rename(fresh, path, ec);
            kept = !ec;
        }
    }
    if (!kept) {
        fs::remove(fresh, ec);
        fs::remove(path, ec);
    }
}

namespace {

// Reads every entry of the database `file` through a connection opened with `flags`, and
// closes it again.
std::optional<OpenError> readDatabase(const fs::path& file, int flags, MemoryStore& cache,
                                      std::vector<SqliteStore::BadRow>& bad) {
    cache = MemoryStore();
    bad.clear();
    sqlite3* db = nullptr;
    std::optional<OpenError> error;
    if (const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr); rc != SQLITE_OK) {
        error = errorOf(db, rc);
    } else {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        error = loadAll(db, false, cache, bad);
    }
    sqlite3_close_v2(db);
    return error;
}

// The same on a copy of the database and its journal in a private folder of its own, which
// SQLite rolls back there: the save itself is never written.
std::optional<OpenError> readThroughCopy(const fs::path& file, MemoryStore& cache,
                                         std::vector<SqliteStore::BadRow>& bad) {
    std::string pattern = (fs::temp_directory_path() / "zigroll-read-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return OpenError{std::string("cannot make a folder to read a copy in: ") +
                         std::strerror(errno)};
    const fs::path folder = pattern;
    const fs::path copy = folder / file.filename();
    std::error_code ec;
    std::optional<OpenError> error;
    fs::copy_file(file, copy, ec);
    if (!ec) fs::copy_file(file.string() + "-journal", copy.string() + "-journal", ec);
    if (ec)
        error = OpenError{"cannot copy the save to read it: " + ec.message()};
    else
        error = readDatabase(copy, SQLITE_OPEN_READWRITE, cache, bad);
    fs::remove_all(folder, ec);
    return error;
}

}  // namespace

SqliteStore::ReadResult SqliteStore::openReadOnly(const fs::path& dir) {
    const fs::path file = dir / kFileName;
    ReadResult result;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        result.status = ReadStatus::Missing;
        return result;
    }
    auto store = std::make_unique<SqliteStore>(Token{});
    store->readOnly_ = true;
    std::vector<BadRow> bad;
    std::optional<OpenError> error = checkHeader(file);
    if (!error) {
        error = readDatabase(file, SQLITE_OPEN_READONLY, store->cache_, bad);
        // A commit was cut short (the game was killed while saving) and its journal is still
        // beside the file. The save is read as the game itself reads it at its next start,
        // with that commit rolled back: SQLite does it in place, under its own locks, when it
        // may write the file; otherwise it is done on a copy.
        const auto hotJournal = [&] { return error && error->code == SQLITE_READONLY_ROLLBACK; };
        if (hotJournal()) error = readDatabase(file, SQLITE_OPEN_READWRITE, store->cache_, bad);
        if (hotJournal()) error = readThroughCopy(file, store->cache_, bad);
    }
    if (!error) {
        // Shown as the game would read them and keep them aside; nothing is written here.
        const host::DateTime now = SystemClock().now();
        for (const BadRow& row : bad) host::keepAside(store->cache_, row.key, row.text, now);
    }
    if (error) {
        result.status = ReadStatus::Unreadable;
        result.error = file.string() + ": " + error->message;
        return result;
    }
    result.status = ReadStatus::Ok;
    result.store = std::move(store);
    return result;
}

SqliteStore::~SqliteStore() {
    sqlite3_finalize(upsert_);
    sqlite3_close_v2(db_);
}

bool SqliteStore::hasKey(std::string_view key) const { return cache_.hasKey(key); }

std::string SqliteStore::getString(std::string_view key) const { return cache_.getString(key); }

void SqliteStore::setString(std::string_view key, std::string_view value) {
    queue(key, std::string(value));
}

std::int32_t SqliteStore::getInt(std::string_view key, std::int32_t fallback) const {
    return cache_.getInt(key, fallback);
}

void SqliteStore::setInt(std::string_view key, std::int32_t value) { queue(key, value); }

void SqliteStore::removeKey(std::string_view key) { queue(key, std::nullopt); }

std::vector<std::pair<std::string, std::string>> SqliteStore::entries() const {
    return cache_.entries();
}

void SqliteStore::queue(std::string_view key, std::optional<MemoryStore::Value> value) {
    if (value)
        cache_.set(key, *value);
    else
        cache_.removeKey(key);
    auto it = pending_.find(key);
    if (it == pending_.end())
        pending_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void SqliteStore::keepBadRowsAside(std::vector<BadRow> rows) {
    if (rows.empty()) return;
    const host::DateTime now = SystemClock().now();
    for (const BadRow& row : rows) {
        const std::string aside = host::keepAside(*this, row.key, row.text, now, log_);
        // The old row goes and, where the value still stands for something, the same key is
        // written again in its proper kind.
        dropRows_.push_back(row.rowid);
        if (row.reading) queue(row.key, *row.reading);
        if (!log_) continue;
        if (row.reading)
            log_->warning("saved entry \"" + row.key + "\" holds " + row.what + " (" + row.text +
                          "); it is read as " +
                          (std::holds_alternative<std::int32_t>(*row.reading)
                               ? "the integer " + MemoryStore::toText(*row.reading)
                               : "a text") +
                          ", the original kept aside as \"" + aside + "\"");
        else
            log_->warning("saved entry \"" + row.key + "\" is stored twice (" + row.what +
                          "); the first is read and this one kept aside as \"" + aside + "\"");
    }
    // The copies, the removed rows and the entries written again go to the disk together,
    // before play begins.
    save();
}

void SqliteStore::setFailing(bool failing, const std::string& reason) {
    if (failing == health_.failing) {
        health_.reason = reason;
        return;
    }
    health_.failing = failing;
    health_.reason = reason;
    ++health_.changes;
    if (!log_) return;
    if (failing)
        log_->warning("progress could not be saved (" + reason +
                      "); play goes on and every later save tries again");
    else
        log_->warning("progress is saved again");
}

void SqliteStore::commit() {
    // Never reached from the game: a read-only store only shows what the file holds.
    if (readOnly_) throw std::logic_error("SqliteStore: save on a store opened read-only");
    // Nothing is written before the database is open and agrees with what the game read.
    if (opening_) {
        saveHeld_ = true;
        return;
    }
    if (disagreed_) return;
    if (pending_.empty() && dropRows_.empty()) return;

    Statement remove, removeRow;
    auto fail = [&](const char* what) {
        const std::string reason = std::string(what) + ": " + sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        setFailing(true, reason + "; " + std::to_string(pending_.size()) +
                             " changes stay queued for the next save");
    };

    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("begin");
    if (sqlite3_prepare_v2(db_, kDeleteKey, -1, &remove.stmt, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, kDeleteRow, -1, &removeRow.stmt, nullptr) != SQLITE_OK)
        return fail("prepare");
    for (const std::int64_t rowid : dropRows_) {
        sqlite3_reset(removeRow.stmt);
        sqlite3_bind_int64(removeRow.stmt, 1, rowid);
        if (sqlite3_step(removeRow.stmt) != SQLITE_DONE) return fail("write");
    }
    for (const auto& [key, value] : pending_) {
        if (!value) {
            sqlite3_reset(remove.stmt);
            sqlite3_bind_text64(remove.stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (sqlite3_step(remove.stmt) != SQLITE_DONE) return fail("write");
            continue;
        }
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const auto* i = std::get_if<std::int32_t>(&*value)) {
            sqlite3_bind_text(upsert_, 2, kKindInt, -1, SQLITE_STATIC);
            sqlite3_bind_int64(upsert_, 3, *i);
        } else {
            const auto& text = std::get<std::string>(*value);
            sqlite3_bind_text(upsert_, 2, kKindText, -1, SQLITE_STATIC);
            sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        if (sqlite3_step(upsert_) != SQLITE_DONE) return fail("write");
    }
    sqlite3_reset(upsert_);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    pending_.clear();
    dropRows_.clear();
    setFailing(false, {});
    ++commits_;
    if (afterCommit_) afterCommit_();
    keepEntriesFile();
}

}  // namespace runtime
