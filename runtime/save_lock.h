// One running copy of the game per save: an advisory lock on save.lock in the data folder,
// taken before the store opens and held until the session ends.
//
// Why flock on a file of its own, not SQLite's locking: SQLite takes its locks per
// transaction, so between two saves nothing would stop a second copy from reading the whole
// store and later writing whole records over the first copy's; holding SQLite's lock for the
// session (exclusive locking mode) would also lock out `store dump` and `store get`, which
// must read while the game runs. flock belongs to the open file, not to the process (so
// SQLite's own fcntl locks on save.db never touch it), and the operating system drops it the
// moment a copy dies: a lock file left behind by a dead copy is only a file and never blocks
// a new start. The file is never removed (removing it would let two copies lock two files).
//
// The holder writes its process id at the start of the file (padded to a fixed width), for
// the message a second copy shows.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace runtime {

class SaveLock {
    struct Token {
        explicit Token() = default;
    };

public:
    static constexpr const char* kFileName = "save.lock";

    enum class Outcome {
        Held,         // this copy holds the save
        InUse,        // another running copy holds it; nothing was written
        Unsupported,  // the folder's file system has no locks (or no lock file can be made)
    };
    struct Result {
        Outcome outcome = Outcome::Unsupported;
        std::unique_ptr<SaveLock> lock;  // set when Held
        long holder = 0;                 // InUse: the other copy's process id, 0 if unknown
        std::string reason;              // Unsupported: why
    };

    // The lock call, replaceable for tests (the signature of flock(2)).
    using LockCall = int (*)(int fd, int operation);

    // One attempt, never waiting. `dir` must exist.
    static Result tryAcquire(const std::filesystem::path& dir, LockCall lockCall = nullptr);

    explicit SaveLock(Token, int fd) : fd_(fd) {}
    ~SaveLock();  // closing the file releases the lock
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace runtime
