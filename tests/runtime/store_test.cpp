// The key-value stores: the in-memory one and the SQLite save file, its durability across a
// real process exit, corrupt-file recovery, read-only inspection and the data folder.
#include "host/json_record.h"
#include "runtime/data_dir.h"
#include "runtime/memory_store.h"
#include "runtime/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace fs = std::filesystem;
using runtime::MemoryStore;
using runtime::SqliteStore;

namespace {

struct RecordingLog final : host::Log {
    std::vector<std::pair<host::LogLevel, std::string>> lines;
    void write(host::LogLevel level, std::string_view message) override {
        lines.emplace_back(level, std::string(message));
    }
    std::string all(host::LogLevel level) const {
        std::string out;
        for (const auto& [l, m] : lines)
            if (l == level) out += m + "\n";
        return out;
    }
};

struct Profile {
    int coin = 0;
    float speed = 0;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("coin", s.coin);
        v("speed", s.speed);
    }
};

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "zigroll-store-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL on a database file directly, as something other than the game would.
void execSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// The same contract, run on both stores.
struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<host::Store>(const fs::path&, host::Log&)> make;
};

void PrintTo(const StoreKind& k, std::ostream* os) { *os << k.name; }

class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    TempDir dir;
    RecordingLog log;
    std::unique_ptr<host::Store> store = GetParam().make(dir.path(), log);
};

}  // namespace

TEST_P(StoreContract, WritesAreVisibleAtOnceAndKeepTheirKind) {
    host::Store& s = *store;
    EXPECT_FALSE(s.hasKey("PlayerInfo"));
    EXPECT_EQ(s.getString("PlayerInfo"), "");
    EXPECT_EQ(s.getInt("playTime"), 0);
    EXPECT_EQ(s.getInt("playTime", 7), 7);

    s.setString("PlayerInfo", R"({"coin":5})");
    s.setInt("playTime", 3);
    EXPECT_TRUE(s.hasKey("PlayerInfo"));
    EXPECT_EQ(s.getString("PlayerInfo"), R"({"coin":5})");
    EXPECT_EQ(s.getInt("playTime"), 3);

    // A key holds one value of one kind; reading the other kind gives the absent answer.
    EXPECT_EQ(s.getInt("PlayerInfo", -1), -1);
    EXPECT_EQ(s.getString("playTime"), "");
    s.setString("playTime", "now text");
    EXPECT_EQ(s.getInt("playTime", -1), -1);
    EXPECT_EQ(s.getString("playTime"), "now text");

    // An empty text is still a stored value.
    s.setString("Empty", "");
    EXPECT_TRUE(s.hasKey("Empty"));
}

TEST_P(StoreContract, KeysAreExactTextAndEntriesAreSortedWithDecimalIntegers) {
    host::Store& s = *store;
    s.setString("Level3", "three");
    s.setInt("PlayerInfoShopItemInfo4", 1);
    s.setInt("min", INT32_MIN);
    s.setInt("max", INT32_MAX);
    EXPECT_FALSE(s.hasKey("Level03"));
    EXPECT_FALSE(s.hasKey("level3"));
    EXPECT_FALSE(s.hasKey("Level3 "));
    s.setString("Level03", "zero three");
    EXPECT_EQ(s.getString("Level3"), "three");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Level03", "zero three"}, {"Level3", "three"},    {"PlayerInfoShopItemInfo4", "1"},
        {"max", "2147483647"},     {"min", "-2147483648"},
    };
    EXPECT_EQ(s.entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreContract,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&, host::Log&) -> std::unique_ptr<host::Store> {
                                    return std::make_unique<MemoryStore>();
                                }},
                      StoreKind{
                          "Sqlite",
                          [](const fs::path& d, host::Log& l) -> std::unique_ptr<host::Store> {
                              return SqliteStore::open(d, l);
                          }},
                      StoreKind{
                          "SqliteOpenedLater",
                          [](const fs::path& d, host::Log& l) -> std::unique_ptr<host::Store> {
                              return SqliteStore::openLater(d, l);
                          }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, SavedValuesSurviveReopenExactly) {
    TempDir dir;
    RecordingLog log;
    // Keys and values that would break SQL built as text, and bytes beyond ASCII.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"quote'key", "it's \"quoted\""},
        {"drop", "'); DROP TABLE entries; --"},
        {"unicode", "Ball \u00e9\u00e8 \u2605 \U0001F3C0"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"big", std::string(100000, 'x')},
    };
    {
        auto s = SqliteStore::open(dir.path(), log);
        for (const auto& [k, v] : texts) s->setString(k, v);
        s->setInt("neg", -42);
        s->save();
    }
    auto s = SqliteStore::open(dir.path(), log);
    for (const auto& [k, v] : texts) EXPECT_EQ(s->getString(k), v) << k;
    EXPECT_EQ(s->getInt("neg"), -42);
    EXPECT_EQ(s->getString("neg"), "");
    EXPECT_TRUE(log.lines.empty());
}

// The child writes, saves some of it, writes more and dies without saving: the parent must
// see exactly what was saved. An integer written before a record's save rides along with it.
TEST(SqliteStore, OnlySavedWritesSurviveAProcessExit) {
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only this block runs in the child; any failure is its exit status.
        try {
            RecordingLog log;
            auto s = SqliteStore::open(dir.path(), log);
            s->setInt("playTime", 4);
            s->setString("PlayerInfo", "first");
            s->save();
            s->setString("PlayerInfo", "second");
            s->setString("Level3", "unsaved");
            s->setInt("playTime", 5);
            ::_exit(0);  // no destructor, no save: as a crash would leave it
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    RecordingLog log;
    auto s = SqliteStore::open(dir.path(), log);
    const std::vector<std::pair<std::string, std::string>> expected = {{"PlayerInfo", "first"},
                                                                       {"playTime", "4"}};
    EXPECT_EQ(s->entries(), expected);
    EXPECT_TRUE(log.lines.empty());
}

// One action, one commit: the saves asked for inside a scope (nested ones too) wait for the
// outermost scope, which writes them in one transaction; a scope in which nothing asked for
// a save writes nothing, and one left by an exception still commits what was written.
TEST(SqliteStore, ASaveScopeGathersItsSavesIntoOneCommit) {
    TempDir dir;
    RecordingLog log;
    auto s = SqliteStore::open(dir.path(), log);
    const std::uint64_t start = s->commits();
    {
        host::SaveScope action(*s);
        s->setString("PlayerInfo", "paid");
        s->save();
        {
            host::SaveScope inner(*s);
            s->setString("TrainingFarmInfo1", "bought");
            s->save();
        }
        EXPECT_EQ(s->commits(), start) << "the inner scope does not commit";
        EXPECT_EQ(s->pendingWrites(), 2u);
        EXPECT_EQ(s->getString("TrainingFarmInfo1"), "bought") << "writes are visible at once";
    }
    EXPECT_EQ(s->commits(), start + 1);
    EXPECT_EQ(s->pendingWrites(), 0u);

    {
        host::SaveScope idle(*s);
        s->setInt("playTime", 3);  // durable with the next save, as outside a scope
    }
    EXPECT_EQ(s->commits(), start + 1);
    EXPECT_EQ(s->pendingWrites(), 1u);

    try {
        host::SaveScope failing(*s);
        s->setString("Tycoon101", "collected");
        s->save();
        throw std::runtime_error("the action failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s->commits(), start + 2);
    s.reset();
    auto reopened = SqliteStore::open(dir.path(), log);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"PlayerInfo", "paid"},
        {"TrainingFarmInfo1", "bought"},
        {"Tycoon101", "collected"},
        {"playTime", "3"}};
    EXPECT_EQ(reopened->entries(), expected);
}

// A record saved the game's way (its JSON text, then save) and an integer written just before
// it without a save of its own both survive a reopen.
TEST(SqliteStore, RecordAndEarlierIntegerSurviveReopen) {
    TempDir dir;
    RecordingLog log;
    {
        auto s = SqliteStore::open(dir.path(), log);
        s->setInt("playTime", 9);
        s->setString("PlayerInfo", host::toJson(Profile{120, 0.1f}));
        s->save();
    }
    auto s = SqliteStore::open(dir.path(), log);
    EXPECT_EQ(s->getInt("playTime"), 9);
    auto p = host::fromJson<Profile>(s->getString("PlayerInfo"));
    ASSERT_TRUE(p.record) << p.error;
    EXPECT_EQ(p.record->coin, 120);
    EXPECT_EQ(p.record->speed, 0.1f);
    EXPECT_FALSE(s->hasKey("PlayerInfo0"));
}

// Files that are not a save file of ours, each set aside untouched with a warning naming
// where it went; the game then runs on a fresh, working store.
TEST(SqliteStore, UnreadableDatabaseIsSetAsideAndAFreshStoreUsed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool sqliteFile = false;  // SQLite opens it, and drops a journal that is not one
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string junk;
             for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) & 0xff);
             writeBytes(f, junk);
         },
         false},
        {"a truncated header", [](const fs::path& f) { writeBytes(f, "SQLite format 3"); }, false},
        {"another schema",
         [](const fs::path& f) {
             execSql(f, "CREATE TABLE other (a, b); INSERT INTO other VALUES (1, 2)");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "save.db";
        c.make(file);
        writeBytes(dir.path() / "save.db-journal", "stale journal");
        const std::string original = readBytes(file);

        RecordingLog log;
        auto s = SqliteStore::open(dir.path(), log);
        ASSERT_TRUE(s->setAside());
        const fs::path aside = *s->setAside();
        EXPECT_EQ(aside.parent_path(), dir.path());
        EXPECT_EQ(aside.filename().string().rfind("save.db.corrupt-", 0), 0u) << aside;
        EXPECT_EQ(readBytes(aside), original);
        // The journal goes with its database, or it would be played into the fresh one.
        if (!c.sqliteFile) {
            EXPECT_EQ(readBytes(aside.string() + "-journal"), "stale journal");
        }
        EXPECT_NE(log.all(host::LogLevel::Warning).find(aside.string()), std::string::npos)
            << log.all(host::LogLevel::Warning);

        EXPECT_TRUE(s->entries().empty());
        s->setString("PlayerInfo", "fresh");
        s->save();
        s.reset();
        RecordingLog again;
        EXPECT_EQ(SqliteStore::open(dir.path(), again)->getString("PlayerInfo"), "fresh");
        EXPECT_TRUE(again.lines.empty());
    }
}

// An entry whose stored kind does not match its value loads as what the value stands for
// (an integer, a whole number written as text or real, else a text), is written back in its
// proper kind, and its original is kept aside; every other entry loads as it was.
TEST(SqliteStore, AnEntryOfTheWrongKindLoadsAsWhatItMeansAndIsKeptAside) {
    struct Case {
        const char* name;
        const char* row;   // VALUES of the bad row, under key 'bad'
        const char* kept;  // the text kept aside
        std::variant<std::int32_t, std::string> read;
    };
    const Case cases[] = {
        {"a blob under int", "('bad', 'int', x'00ff')", "x'00ff'", std::string("\0\xff", 2)},
        {"a blob under text", "('bad', 'text', x'41')", "x'41'", std::string("A")},
        {"a blob of digits", "('bad', 'int', x'31')", "x'31'", 1},
        {"text under int", "('bad', 'int', 'seven')", "seven", std::string("seven")},
        {"digits under int", "('bad', 'int', ' 7')", " 7", 7},
        {"an integer under text", "('bad', 'text', 12)", "12", 12},
        {"an integer outside 32 bits", "('bad', 'int', 4294967296)", "4294967296", INT32_MAX},
        {"an integer below 32 bits", "('bad', 'int', -4294967296)", "-4294967296", INT32_MIN},
        {"a real", "('bad', 'int', 2.5)", "2.5", std::string("2.5")},
        {"a whole real", "('bad', 'int', 1.0)", "1", 1},
        {"an unknown kind", "('bad', 'blob', 'x')", "x", std::string("x")},
        {"a key that is no text", "(x'626164', 'int', 3)", "3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            RecordingLog log;
            auto s = SqliteStore::open(dir.path(), log);
            s->setString("PlayerInfo", R"({"coin":83})");
            s->setInt("playTime", 12);
            s->save();
        }
        execSql(dir.path() / "save.db", std::string("INSERT INTO entries VALUES ") + c.row);

        RecordingLog log;
        auto s = SqliteStore::open(dir.path(), log);
        auto expectRead = [&](host::Store& store) {
            if (const auto* i = std::get_if<std::int32_t>(&c.read)) {
                EXPECT_EQ(store.getInt("bad", 0), *i);
                EXPECT_EQ(store.getInt("bad", 1), *i);
            } else {
                EXPECT_EQ(store.getString("bad"), std::get<std::string>(c.read));
            }
        };
        EXPECT_FALSE(s->setAside()) << "the file stays where it is";
        EXPECT_EQ(s->getString("PlayerInfo"), R"({"coin":83})");
        EXPECT_EQ(s->getInt("playTime", 0), 12);
        expectRead(*s);
        std::string asideKey;
        for (const auto& [key, value] : s->entries())
            if (key.starts_with("bad.unreadable-")) {
                asideKey = key;
                EXPECT_EQ(value, c.kept);
            }
        ASSERT_FALSE(asideKey.empty());
        EXPECT_NE(log.all(host::LogLevel::Warning).find(asideKey), std::string::npos);
        s.reset();

        // The copy was made durable with the entry written back: the next open is clean.
        RecordingLog again;
        auto reopened = SqliteStore::open(dir.path(), again);
        EXPECT_EQ(reopened->getString(asideKey), c.kept);
        expectRead(*reopened);
        EXPECT_TRUE(again.lines.empty());
    }
}

// A save that cannot write (here: a folder stands where the journal must go, which even
// root cannot write through) is said once, retried by every save, and said again once it
// works; nothing is lost meanwhile.
TEST(SqliteStore, AFailingSaveIsReportedOnceAndAgainWhenSavingWorksAgain) {
    TempDir dir;
    RecordingLog log;
    auto s = SqliteStore::open(dir.path(), log);
    s->setString("a", "1");
    s->save();
    fs::create_directory(dir.path() / "save.db-journal");
    for (int i = 0; i < 3; ++i) {
        s->setInt("playTime", i);
        s->save();
    }
    EXPECT_TRUE(s->saveHealth().failing);
    EXPECT_EQ(s->saveHealth().changes, 1u);
    EXPECT_EQ(s->pendingWrites(), 1u);
    const std::string warnings = log.all(host::LogLevel::Warning);
    EXPECT_EQ(warnings.find("progress could not be saved"),
              warnings.rfind("progress could not be saved"))
        << "said once: " << warnings;

    fs::remove(dir.path() / "save.db-journal");
    s->save();
    EXPECT_FALSE(s->saveHealth().failing);
    EXPECT_NE(log.all(host::LogLevel::Warning).find("progress is saved again"), std::string::npos);
    s.reset();
    RecordingLog again;
    EXPECT_EQ(SqliteStore::open(dir.path(), again)->getInt("playTime", -1), 2);
}

TEST(SqliteStore, EachSetAsideFileGetsItsOwnName) {
    TempDir dir;
    RecordingLog log;
    std::vector<fs::path> asides;
    for (int i = 0; i < 3; ++i) {  // three in the same second
        writeBytes(dir.path() / "save.db", "junk " + std::to_string(i));
        asides.push_back(*SqliteStore::open(dir.path(), log)->setAside());
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(readBytes(asides[i]), "junk " + std::to_string(i));
}

TEST(SqliteStore, ADatabaseLockedByAnotherProcessIsLeftAloneAndSavesRetry) {
    TempDir dir;
    RecordingLog log;
    auto s = SqliteStore::open(dir.path(), log);
    s->setString("a", "1");
    s->save();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "save.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // Busy is not corrupt: opening fails loudly and nothing is renamed.
    RecordingLog log2;
    EXPECT_THROW(SqliteStore::open(dir.path(), log2), std::runtime_error);
    for (const auto& f : filesIn(dir.path()))
        EXPECT_EQ(f.string().find("corrupt"), std::string::npos) << f;
    EXPECT_EQ(readBytes(dir.path() / "save.db").empty(), false);

    // A save that cannot commit keeps its writes queued and says so.
    s->setString("b", "2");
    s->save();
    EXPECT_EQ(s->pendingWrites(), 1u);
    EXPECT_TRUE(s->saveHealth().failing);
    EXPECT_NE(log.all(host::LogLevel::Warning).find("progress could not be saved"),
              std::string::npos);
    EXPECT_EQ(s->getString("b"), "2");
    // Failing again says nothing new: the player was told once.
    s->setString("c", "3");
    s->save();
    EXPECT_EQ(s->saveHealth().changes, 1u);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s->save();
    EXPECT_EQ(s->pendingWrites(), 0u);
    EXPECT_FALSE(s->saveHealth().failing);
    EXPECT_EQ(s->saveHealth().changes, 2u);
    EXPECT_NE(log.all(host::LogLevel::Warning).find("progress is saved again"), std::string::npos);
    s.reset();
    EXPECT_EQ(SqliteStore::open(dir.path(), log)->getString("b"), "2");
}

// A save left by a copy killed in the middle of a commit: the database file already holds
// some of the commit's pages, and its journal, still beside it, the pages as they were.
void leaveHotJournal(const fs::path& from, const fs::path& to) {
    RecordingLog log;
    {
        auto s = SqliteStore::open(from, log);
        for (int i = 0; i < 200; ++i) s->setString("row" + std::to_string(i), std::string(900, 'a'));
        s->setInt("playTime", 4);
        s->save();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((from / "save.db").c_str(), &db), SQLITE_OK);
    // A cache of two pages makes SQLite write changed pages into the file before the commit.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size=2; BEGIN; UPDATE entries SET value = "
                           "printf('%.900c', 'b') WHERE kind = 'text'; UPDATE entries SET value = "
                           "5 WHERE key = 'playTime'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(from / "save.db", to / "save.db");
    fs::copy_file(from / "save.db-journal", to / "save.db-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_NE(readBytes(to / "save.db"), readBytes(from / "save.db")) << "nothing was spilled";
}

TEST(SqliteStore, ReadOnlyOpenReadsASaveWithAHotJournalAsTheGameWould) {
    TempDir source, dir;
    leaveHotJournal(source.path(), dir.path());
    auto r = SqliteStore::openReadOnly(dir.path());
    ASSERT_EQ(r.status, SqliteStore::ReadStatus::Ok) << r.error;
    // The cut-short commit is rolled back: every value as the last whole commit left it.
    EXPECT_EQ(r.store->textOf("playTime"), "4");
    EXPECT_EQ(r.store->textOf("row0"), std::string(900, 'a'));
    EXPECT_EQ(r.store->textOf("row199"), std::string(900, 'a'));
    EXPECT_EQ(r.store->entries().size(), 201u);
    EXPECT_FALSE(fs::exists(dir.path() / "save.db-journal"));

    // The game then opens the same save and finds the same.
    RecordingLog log;
    EXPECT_EQ(SqliteStore::open(dir.path(), log)->getInt("playTime"), 4);
    EXPECT_EQ(log.all(host::LogLevel::Warning), "");
}

TEST(SqliteStore, ReadOnlyOpenNeverCreatesOrMovesAFile) {
    TempDir dir;
    auto missing = SqliteStore::openReadOnly(dir.path());
    EXPECT_EQ(missing.status, SqliteStore::ReadStatus::Missing);
    EXPECT_TRUE(fs::is_empty(dir.path()));

    RecordingLog log;
    {
        auto s = SqliteStore::open(dir.path(), log);
        s->setInt("playTime", 2);
        s->setString("PlayerInfo", "{}");
        s->save();
    }
    auto ok = SqliteStore::openReadOnly(dir.path());
    ASSERT_EQ(ok.status, SqliteStore::ReadStatus::Ok);
    EXPECT_EQ(ok.store->textOf("playTime"), "2");
    EXPECT_EQ(ok.store->textOf("PlayerInfo"), "{}");
    EXPECT_EQ(ok.store->textOf("Level1"), std::nullopt);
    EXPECT_THROW(ok.store->save(), std::logic_error);

    writeBytes(dir.path() / "save.db", "not a database");
    auto bad = SqliteStore::openReadOnly(dir.path());
    EXPECT_EQ(bad.status, SqliteStore::ReadStatus::Unreadable);
    EXPECT_NE(bad.error.find("save.db"), std::string::npos);
    EXPECT_EQ(filesIn(dir.path()), std::vector<fs::path>{"save.db"});
    EXPECT_EQ(readBytes(dir.path() / "save.db"), "not a database");
}

// ---- a start from the entries file, the database opened a moment later (the browser) ---------

namespace {

// A save of `coins`, left as the browser's store leaves it: the database and its entries file.
void saveCoins(const fs::path& dir, int coins) {
    RecordingLog log;
    auto s = SqliteStore::openLater(dir, log);
    s->setInt("coins", coins);
    s->setString("PlayerInfo", "{\"coin\":" + std::to_string(coins) + "}");
    s->save();
    s->openDatabase();
}

}  // namespace

// The game starts from the entries file before the database opens; the database then opens,
// agrees, and what the game wrote meanwhile stays queued for the next commit.
TEST(SqliteStoreOpenedLater, StartsFromTheEntriesAndKeepsWhatWasWrittenBeforeTheDatabaseOpened) {
    TempDir dir;
    saveCoins(dir.path(), 5);
    ASSERT_TRUE(fs::exists(dir.path() / SqliteStore::kEntriesFileName));
    EXPECT_EQ(modeOf(dir.path() / SqliteStore::kEntriesFileName), 0600u);
    const std::string database = readBytes(dir.path() / SqliteStore::kFileName);
    RecordingLog log;
    {
        auto s = SqliteStore::openLater(dir.path(), log);
        ASSERT_TRUE(s->opening());
        EXPECT_EQ(s->getInt("coins"), 5);
        EXPECT_EQ(s->getString("PlayerInfo"), "{\"coin\":5}");
        s->setInt("coins", 7);
        s->openDatabase();
        EXPECT_FALSE(s->opening());
        EXPECT_FALSE(s->disagreed());
        EXPECT_EQ(readBytes(dir.path() / SqliteStore::kFileName), database) << "nothing written yet";
        EXPECT_EQ(s->getInt("coins"), 7);
        EXPECT_EQ(s->pendingWrites(), 1u);
        s->save();
        EXPECT_EQ(s->commits(), 1u);
    }
    auto s = SqliteStore::open(dir.path(), log);
    EXPECT_EQ(s->getInt("coins"), 7);
    EXPECT_TRUE(log.lines.empty());
}

// With no save yet there are no entries to read: the game starts from none. A save asked
// for before the front-end opens the database is held: nothing is made on the disk until the
// database opens, and then everything is committed at once.
TEST(SqliteStoreOpenedLater, ASaveAskedForBeforeTheDatabaseOpensIsMadeWhenItOpens) {
    TempDir dir;
    RecordingLog log;
    auto s = SqliteStore::openLater(dir.path(), log);
    ASSERT_TRUE(s->opening());
    EXPECT_TRUE(s->entries().empty());
    s->setInt("coins", 3);
    s->setInt("gems", 1);
    s->save();
    EXPECT_TRUE(s->opening());
    EXPECT_TRUE(filesIn(dir.path()).empty()) << "nothing is written before the database opens";
    s->openDatabase();
    EXPECT_FALSE(s->opening());
    EXPECT_EQ(s->commits(), 1u);
    EXPECT_EQ(s->pendingWrites(), 0u);
    auto again = SqliteStore::open(dir.path(), log);
    const std::vector<std::pair<std::string, std::string>> saved = {{"coins", "3"}, {"gems", "1"}};
    EXPECT_EQ(again->entries(), saved);
}

// The entries file serves only the database it was written from. What a kill right after a
// commit leaves (the new database beside the old file), a file cut short, and a journal beside
// the database (a commit cut short) each open the database at once: the game reads what it
// holds.
TEST(SqliteStoreOpenedLater, EntriesOfAnotherStateOfTheDatabaseAreNotUsed) {
    struct Case {
        const char* name;
        int coins;  // what the database holds after `spoil`
        std::function<void(const fs::path&)> spoil;
    };
    const std::vector<Case> cases = {
        {"killed between the commit and the entries file", 9,
         [](const fs::path& dir) {
             RecordingLog log;
             const fs::path killed = dir.string() + "-killed";
             auto s = SqliteStore::openLater(dir, log);
             s->openDatabase();
             s->setInt("coins", 9);
             s->setAfterCommit([&] {
                 fs::create_directory(killed);
                 for (const fs::path& name : filesIn(dir)) fs::copy_file(dir / name, killed / name);
             });
             s->save();
             s.reset();
             fs::remove_all(dir);
             fs::rename(killed, dir);
         }},
        {"entries cut short", 5,
         [](const fs::path& dir) {
             const fs::path file = dir / SqliteStore::kEntriesFileName;
             const std::string text = readBytes(file);
             writeBytes(file, text.substr(0, text.size() - 6));
         }},
        {"a journal beside the database", 5,
         [](const fs::path& dir) { writeBytes(dir / "save.db-journal", ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        saveCoins(dir.path(), 5);
        c.spoil(dir.path());
        ASSERT_TRUE(fs::exists(dir.path() / SqliteStore::kEntriesFileName));
        RecordingLog log;
        auto s = SqliteStore::openLater(dir.path(), log);
        EXPECT_FALSE(s->opening());
        EXPECT_EQ(s->getInt("coins"), c.coins);
    }
}

// Entries that do not agree with the database (the file claims 999 coins for a database of
// 5, written for that very database): the database wins. Nothing the game wrote after
// starting from them is ever saved, the store holds what the database holds, says that it
// cannot save, and the file is gone, so that the next start opens the database at once.
TEST(SqliteStoreOpenedLater, EntriesThatDisagreeWithTheDatabaseAreNeverSavedOverIt) {
    TempDir dir;
    saveCoins(dir.path(), 5);
    const fs::path file = dir.path() / SqliteStore::kEntriesFileName;
    std::string text = readBytes(file);
    const std::string coins = "i 5 1\ncoins5\n";
    ASSERT_NE(text.find(coins), std::string::npos) << text;
    text.replace(text.find(coins), coins.size(), "i 5 3\ncoins999\n");
    writeBytes(file, text);
    const std::string database = readBytes(dir.path() / SqliteStore::kFileName);

    RecordingLog log;
    auto s = SqliteStore::openLater(dir.path(), log);
    ASSERT_TRUE(s->opening());
    EXPECT_EQ(s->getInt("coins"), 999);  // what the first frame showed
    s->setInt("gems", 50);
    s->save();  // held until the database opens
    s->openDatabase();
    EXPECT_TRUE(s->disagreed());
    EXPECT_EQ(s->getInt("coins"), 5);
    EXPECT_FALSE(s->hasKey("gems"));
    EXPECT_EQ(s->pendingWrites(), 0u);
    EXPECT_TRUE(s->saveHealth().failing);
    EXPECT_NE(log.all(host::LogLevel::Warning).find("does not agree"), std::string::npos);
    s->setInt("coins", 1000);
    s->save();
    EXPECT_EQ(s->commits(), 0u);
    EXPECT_EQ(readBytes(dir.path() / SqliteStore::kFileName), database);
    EXPECT_FALSE(fs::exists(file));
    s.reset();
    auto next = SqliteStore::openLater(dir.path(), log);
    EXPECT_FALSE(next->opening());
    EXPECT_EQ(next->getInt("coins"), 5);
}

// The data folder, one case per source, with its environment restored afterwards.
class DataDir : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"XDG_DATA_HOME", "HOME"})
            saved_.emplace_back(
                n, std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    }
    void TearDown() override {
        for (const auto& [n, v] : saved_) set(n.c_str(), v);
    }
    static void set(const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDir, ResolvesFlagThenXdgThenHome) {
    struct Case {
        std::optional<std::string> flag, xdg, home;
        std::string expected;  // empty: an error
    };
    const Case cases[] = {
        {"/d/flag", "/x", "/h", "/d/flag"},
        {std::nullopt, "/x", "/h", "/x/zigroll"},
        {std::nullopt, "", "/h", "/h/.local/share/zigroll"},
        {std::nullopt, "relative/xdg", "/h", "/h/.local/share/zigroll"},  // ignored, as XDG says
        {std::nullopt, std::nullopt, "/h", "/h/.local/share/zigroll"},
        {std::nullopt, std::nullopt, std::nullopt, ""},
        {"", "/x", "/h", ""},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        const auto r = runtime::resolveDataDir(c.flag);
        EXPECT_EQ(r.path.string(), c.expected)
            << c.flag.value_or("(no flag)") << " / " << c.xdg.value_or("(no xdg)");
        EXPECT_EQ(r.error.empty(), !c.expected.empty()) << r.error;
    }
}

TEST_F(DataDir, FolderIsPrivateAndSaveFileOwnerOnly) {
    TempDir dir;
    set("XDG_DATA_HOME", (dir.path() / "share").string());
    const mode_t old = ::umask(0);  // the modes must not depend on a permissive umask
    const auto r = runtime::prepareDataDir(std::nullopt);
    ::umask(old);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.path, dir.path() / "share" / "zigroll");
    EXPECT_EQ(modeOf(r.path), 0700u);

    RecordingLog log;
    ::umask(0);
    auto s = SqliteStore::open(r.path, log);
    s->setInt("playTime", 1);
    s->save();
    ::umask(old);
    EXPECT_EQ(modeOf(r.path / "save.db"), 0600u);

    // Preparing again is harmless; a file in the way is an error, not a crash.
    EXPECT_TRUE(runtime::prepareDataDir(r.path.string()).error.empty());
    const auto blocked = runtime::prepareDataDir((r.path / "save.db").string());
    EXPECT_FALSE(blocked.error.empty());
}
