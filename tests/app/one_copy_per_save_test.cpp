// One running copy of the game per save: while one copy plays, a second copy started on the
// same data folder says so and ends without writing (or, with --wait, plays once the first
// has closed), for every pairing of the actions that move money or progress; a copy that
// dies leaves nothing that blocks the next start.
#include "runtime/save_lock.h"
#include "runtime/sqlite_store.h"
#include "zigroll_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

namespace apptest {
namespace {

namespace fs = std::filesystem;

struct NullLog final : host::Log {
    void write(host::LogLevel, std::string_view) override {}
};

// A player well into the game: challenge level 1 unlocked (not bought), coins and gems to
// spend, a full energy bar.
void seedSave(const fs::path& dir) {
    NullLog log;
    auto store = runtime::SqliteStore::open(dir, log);
    store->setString("PlayerInfo",
                     R"({"currentLevel":1,"totalStar":0,"gem":100,"level":11,"hardLevel":1,)"
                     R"("coin":5000,"type":0,"energy":5,"maxEnergy":5,)"
                     R"("lastEnergySpendDate":"2026-01-01 09:00:00","unlockedChallengeLevels":[1]})");
    store->setString("Level1",
                     R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":false,)"
                     R"("isPassed":false,"isFail":false,"bestScore":0})");
    store->save();
}

std::string dumpOf(const TempDir& data) {
    const RunResult r = runZigroll({"store", "dump", "--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

struct Action {
    const char* name;
    const char* script;
    // What the action leaves in the store dump.
    std::function<bool(const std::string& dump)> stored;
};

const Action kActions[] = {
    {"levels", "bot levels 1\n",
     [](const std::string& d) { return d.find("\"level\":12,") != std::string::npos; }},
    {"ads", "seconds 1\ntap openCoinAdsPanel\ntap CoinAddBtn\nads watch\nframes 2\n",
     [](const std::string& d) {
         return d.find("CoinAd\t{\"Name\":\"CoinAd\",\"Count\":1,") != std::string::npos;
     }},
    {"ball purchase", "seconds 1\ntap OpenNewShopPanel\ntap RightArrow\ntap purchaseBtn\n",
     [](const std::string& d) { return d.find("PlayerInfoShopItemInfo1\t1\n") != std::string::npos; }},
    {"challenge purchase", "seconds 1\ntap openChallengeMenu\nframes 2\ntap OpenChallengeLevel#1\nframes 2\n",
     [](const std::string& d) {
         return d.find("Level1\t{\"ID\":1,\"isLocked\":false,\"StarCount\":0,\"isPurchased\":true") !=
                std::string::npos;
     }},
    {"farm upgrade",
     "seconds 1\ntap openTycoonPlay\nframes 10\ntap-object North/Tycoon0\ntap PurchaseTycoonBtn\n"
     "frames 2\n",
     [](const std::string& d) {
         return d.find("TrainingFarmInfo1\t{\"TrainingFarmID\":1,\"TycoonLevel\":1}") !=
                std::string::npos;
     }},
};

// A copy of the game that has opened its save and waits for its script on a pipe (the driver
// reads the whole script before it runs a command), so that it holds the save for as long as
// the test needs.
class WaitingCopy {
public:
    WaitingCopy(const TempDir& data, const TempDir& io, const std::string& name,
                const std::vector<std::string>& extra = {}) {
        const fs::path fifo = io.path() / (name + ".fifo");
        err_ = io.path() / (name + ".err");
        if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        // Opened first (read and write never blocks on Linux), and not inherited by the child,
        // which then sees the end of its script when this end closes.
        writer_ = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        std::vector<std::string> args{"--headless", "--data-dir", data.str(), "--seed", "1",
                                      "--clock", "2026-01-01 09:00:00"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--script", "-"});
        pid_ = startZigroll(args, fifo.string(), (io.path() / (name + ".out")).string(),
                            err_.string());
    }
    ~WaitingCopy() {
        if (writer_ >= 0) ::close(writer_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitZigroll(pid_);
        }
    }
    // Hands over the script; the copy runs it and ends. Its exit code.
    int run(const std::string& script) {
        const ssize_t n = ::write(writer_, script.data(), script.size());
        EXPECT_EQ(n, static_cast<ssize_t>(script.size()));
        ::close(writer_);
        writer_ = -1;
        const int code = waitZigroll(pid_);
        pid_ = 0;
        return code;
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        waitZigroll(pid_);
        pid_ = 0;
    }
    pid_t pid() const { return pid_; }
    std::string err() const { return readFile(err_); }

private:
    int writer_ = -1;
    pid_t pid_ = 0;
    fs::path err_;
};

// Polls (a condition about another process, so it cannot be waited for otherwise) for at
// most a minute.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 6000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The first copy has its lock once it has written its process id into the lock file.
bool holdsTheSave(const TempDir& data, pid_t pid) {
    const std::string text = readFile(data.path() / runtime::SaveLock::kFileName);
    return text.rfind(std::to_string(pid) + " ", 0) == 0;
}

TEST(OneCopyPerSave, ASecondCopyRefusesOrWaitsAndNothingTheFirstStoredIsLost) {
    for (std::size_t i = 0; i < std::size(kActions); ++i) {
        for (std::size_t j = i + 1; j < std::size(kActions); ++j) {
            const Action& first = kActions[i];
            const Action& second = kActions[j];
            SCOPED_TRACE(std::string(first.name) + " + " + second.name);
            TempDir data, io;
            seedSave(data.path());

            // Refused: the second copy ends at once and the save file is not touched.
            {
                WaitingCopy running(data, io, "first");
                ASSERT_TRUE(eventually([&] { return holdsTheSave(data, running.pid()); }))
                    << running.err();
                const std::string before = readFile(data.path() / "save.db");
                const RunResult refused =
                    runGameScriptAt(data, 2, "2026-01-01 09:00:00", second.script);
                EXPECT_EQ(refused.exitCode, 2);
                EXPECT_NE(refused.err.find("is in use by another copy of the game (process " +
                                           std::to_string(running.pid()) + ")"),
                          std::string::npos)
                    << refused.err;
                EXPECT_EQ(refused.out, "");
                EXPECT_EQ(readFile(data.path() / "save.db"), before);
                ASSERT_EQ(running.run(first.script), 0) << running.err();
            }
            const std::string afterFirst = dumpOf(data);
            EXPECT_TRUE(first.stored(afterFirst)) << afterFirst;
            EXPECT_FALSE(second.stored(afterFirst)) << afterFirst;

            // Waiting, in the other order and on a save of its own: the waiting copy opens
            // the save only once the first has closed, plays on what that one stored, and
            // both actions are kept.
            TempDir data2;
            seedSave(data2.path());
            {
                WaitingCopy running(data2, io, "again");
                ASSERT_TRUE(eventually([&] { return holdsTheSave(data2, running.pid()); }));
                WaitingCopy waiting(data2, io, "waiting", {"--wait"});
                ASSERT_TRUE(eventually([&] {
                    return waiting.err().find("waiting until it closes") != std::string::npos;
                })) << waiting.err();
                ASSERT_EQ(running.run(second.script), 0) << running.err();
                ASSERT_EQ(waiting.run(first.script), 0) << waiting.err();
            }
            const std::string afterBoth = dumpOf(data2);
            EXPECT_TRUE(first.stored(afterBoth)) << afterBoth;
            EXPECT_TRUE(second.stored(afterBoth)) << afterBoth;
        }
    }
}

TEST(OneCopyPerSave, ACopyThatDiedNeverBlocksTheNextStart) {
    TempDir data, io;
    {
        WaitingCopy dying(data, io, "dying");
        ASSERT_TRUE(eventually([&] { return holdsTheSave(data, dying.pid()); }));
        dying.kill();
    }
    ASSERT_TRUE(fs::exists(data.path() / runtime::SaveLock::kFileName));
    const RunResult next = runGameScript(data, "frames 2\nprint scene\n");
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out, "ART_T\n");
    EXPECT_EQ(next.err.find("in use"), std::string::npos) << next.err;
}

TEST(OneCopyPerSave, StoreCommandsReadWhileTheGameRuns) {
    TempDir data, io;
    seedSave(data.path());
    WaitingCopy running(data, io, "running");
    ASSERT_TRUE(eventually([&] { return holdsTheSave(data, running.pid()); }));
    const RunResult get = runZigroll({"store", "get", "Level1", "--data-dir", data.str()});
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_NE(get.out.find("\"isPurchased\":false"), std::string::npos) << get.out;
    EXPECT_EQ(running.run("frames 2\n"), 0) << running.err();
}

}  // namespace
}  // namespace apptest
