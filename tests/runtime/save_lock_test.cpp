// The data folder's lock: one holder at a time, dropped by the system when its holder dies,
// a lock file left behind blocks nothing, and a file system without locks is no error.
#include "runtime/save_lock.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using runtime::SaveLock;

namespace {

class LockDir : public ::testing::Test {
protected:
    LockDir() {
        std::string tmpl = (fs::temp_directory_path() / "zigroll-lock-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
    }
    ~LockDir() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(LockDir, OneHolderAtATimeAndTheHolderIsNamed) {
    SaveLock::Result first = SaveLock::tryAcquire(dir);
    ASSERT_EQ(first.outcome, SaveLock::Outcome::Held);
    ASSERT_TRUE(first.lock);
    EXPECT_EQ(fs::status(dir / SaveLock::kFileName).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // flock belongs to the open file, so a second open in this same process is refused too.
    const SaveLock::Result second = SaveLock::tryAcquire(dir);
    EXPECT_EQ(second.outcome, SaveLock::Outcome::InUse);
    EXPECT_FALSE(second.lock);
    EXPECT_EQ(second.holder, static_cast<long>(::getpid()));

    first.lock.reset();
    EXPECT_EQ(SaveLock::tryAcquire(dir).outcome, SaveLock::Outcome::Held);
}

TEST_F(LockDir, ADeadHoldersLockFileNeverBlocks) {
    // A copy that takes the lock and dies without a word.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveLock::Result r = SaveLock::tryAcquire(dir);
        ::_exit(r.outcome == SaveLock::Outcome::Held ? 0 : 1);  // no destructor runs
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(dir / SaveLock::kFileName));
    EXPECT_EQ(SaveLock::tryAcquire(dir).outcome, SaveLock::Outcome::Held);

    // A lock file naming a process that is long gone, or holding rubbish, is only a file.
    for (const char* text : {"999999999\n", "not a pid", ""}) {
        std::ofstream(dir / SaveLock::kFileName) << text;
        const SaveLock::Result r = SaveLock::tryAcquire(dir);
        EXPECT_EQ(r.outcome, SaveLock::Outcome::Held) << text;
    }
}

int noLocks(int, int) {
    errno = ENOLCK;
    return -1;
}

TEST_F(LockDir, AFileSystemWithoutLocksIsReportedNotRefused) {
    const SaveLock::Result r = SaveLock::tryAcquire(dir, noLocks);
    EXPECT_EQ(r.outcome, SaveLock::Outcome::Unsupported);
    EXPECT_NE(r.reason.find("does not lock files"), std::string::npos) << r.reason;

    const SaveLock::Result missing = SaveLock::tryAcquire(dir / "no-such-folder");
    EXPECT_EQ(missing.outcome, SaveLock::Outcome::Unsupported);
    EXPECT_NE(missing.reason.find("cannot open"), std::string::npos) << missing.reason;
}

}  // namespace
