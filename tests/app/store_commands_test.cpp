// `zigroll store dump` and `zigroll store get`: read what a run saved, never create a store.
#include "zigroll_process.h"

#include "runtime/sqlite_store.h"
#include "runtime/testing/capturing_log.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Runs the real binary's store commands on a data folder and checks exit code, output and error
// text. Each test fills a fresh TempDir by a demo run, by direct SqliteStore writes or with junk
// bytes, or leaves it empty, and the child process reads that folder through --data-dir. Found
// data exits 0; a missing key, a missing store or an unreadable one exits 1 with a reason on the
// error stream. The failing store reads must also leave the folder as it was.
RunResult store(const std::vector<std::string>& args, const TempDir& data) {
    std::vector<std::string> all{"store"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--data-dir", data.str()});
    return runZigroll(all);
}

TEST(StoreCommands, DumpAndGetShowWhatARunSaved) {
    TempDir data;
    // The run has to end well before its store is read. Its two taps come back as demoTaps 2 and
    // its one move to @Goal as demoGoals 1.
    ASSERT_EQ(runDemoScript(data, "tap changeLabel\ntap changeLabel\nmove Ball @Goal\nframes 2\n")
                  .exitCode,
              0);

    const RunResult dump = store({"dump"}, data);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, "demoGoals\t1\ndemoTaps\t2\n");

    const RunResult get = store({"get", "demoTaps"}, data);
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "2\n");

    const RunResult missingKey = store({"get", "noSuchKey"}, data);
    EXPECT_EQ(missingKey.exitCode, 1);
    // Standard output stays empty, so a caller reading it cannot take the error for a value.
    EXPECT_EQ(missingKey.out, "");
    EXPECT_NE(missingKey.err.find("no key \"noSuchKey\""), std::string::npos) << missingKey.err;
}

// A value holding line breaks (an index kept by an older version of the game, a text typed
// by hand) still dumps as one line: breaks as \n, backslashes as \\, as print writes them.
TEST(StoreCommands, DumpWritesOneLineAKeyWhateverTheValueHolds) {
    TempDir data;
    {
        // The log is declared first so that it outlives the store. Both are gone at the end of the
        // block, before the child opens the folder, and the local name store stops hiding the
        // helper.
        runtime::CapturingLog log;
        auto store = runtime::SqliteStore::open(data.path(), log);
        store->setString("ReplayIndex", "Replay.attempt.1 1 40 0 0\nReplay.normal.1 2 40 0 0\n");
        store->setString("Settings", R"({"name":"a\"b\\c"})");
        store->setInt("coins", 5);
        store->save();
    }
    // In this raw string \n is a backslash and an n, standing for a real line break in the stored
    // value; the gap after the key is a literal tab.
    const std::string index =
        R"(ReplayIndex	Replay.attempt.1 1 40 0 0\nReplay.normal.1 2 40 0 0\n)";
    // Only backslashes are doubled, quotes stay bare: the stored runs of one and two backslashes
    // come out as two and four.
    const std::string settings = R"(Settings	{"name":"a\\"b\\\\c"})";
    const RunResult dump = store({"dump"}, data);
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, index + "\n" + settings + "\ncoins\t5\n");
    // The driver's dump and print say the same; expect store compares the value itself.
    const RunResult driver = runDemoScript(
        data,
        "dump store\nprint store ReplayIndex\n"
        "expect store ReplayIndex \"Replay.attempt.1 1 40 0 0\\nReplay.normal.1 2 40 0 0\\n\"\n");
    EXPECT_EQ(driver.exitCode, 0) << driver.err;
    // The last entry is the value without key and tab, as print writes it. The newline put before
    // the output lets a match on its first line count as a whole line too.
    for (const std::string& line : {index, settings, index.substr(index.find('\t') + 1)})
        EXPECT_NE(("\n" + driver.out).find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                                   << driver.out;
}

TEST(StoreCommands, MissingStoreExitsOneAndCreatesNothing) {
    TempDir data;
    const auto absent = data.path() / "never-made";
    // Covers both a folder that exists but is empty and one that does not exist.
    for (const auto& dir : {data.path(), absent}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"store", "dump"}, {"store", "get", "demoTaps"}}) {
            std::vector<std::string> all = args;
            all.insert(all.end(), {"--data-dir", dir.string()});
            const RunResult r = runZigroll(all);
            EXPECT_EQ(r.exitCode, 1) << args[1] << " in " << dir;
            EXPECT_NE(r.err.find("no store"), std::string::npos) << r.err;
        }
    }
    // One check on the parent covers both cases, since a store file or the never-made folder would
    // show up here. The child's captured output lives in another TempDir.
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(StoreCommands, UnreadableStoreExitsOneAndStaysWhereItIs) {
    TempDir data;
    // A file of x characters lacks the SQLite header, so it cannot be opened as a database.
    const std::string junk(4096, 'x');
    writeFile(data.path() / "save.db", junk);
    const RunResult r = store({"dump"}, data);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot read the store"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(data.path() / "save.db"), junk);
    // A single entry means no journal, backup copy or new store was left beside the untouched
    // file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
}  // namespace apptest
