#include "runtime/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace runtime {

namespace {

// The process id written in the lock file, or 0.
long holderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, pid);
    return ec == std::errc{} && pid > 0 ? pid : 0;
}

bool noLocksHere(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EINVAL;
}

}  // namespace

SaveLock::Result SaveLock::tryAcquire(const std::filesystem::path& dir, LockCall lockCall) {
    if (!lockCall) lockCall = ::flock;
    const std::filesystem::path file = dir / kFileName;
    Result r;
    // Opening with O_CREAT changes nothing in a file that exists; a folder the player cannot
    // write to still lets an existing lock file be locked through a read-only descriptor.
    bool writable = true;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        r.reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return r;
    }
    int rc;
    do rc = lockCall(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK || error == EAGAIN) {
            r.outcome = Outcome::InUse;
            r.holder = holderOf(fd);
        } else {
            const std::string why = std::strerror(error);
            r.reason = noLocksHere(error) ? "the file system does not lock files (" + why + ")"
                                          : "cannot lock " + file.string() + " (" + why + ")";
        }
        ::close(fd);
        return r;
    }
    if (writable) {
        // Written over the old id in a field of fixed width, never truncated first: on ext4 a
        // file truncated and written again is flushed when it closes, which cost 0.3 ms.
        char pid[32];
        const int n = std::snprintf(pid, sizeof pid, "%-20ld\n", static_cast<long>(::getpid()));
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid, static_cast<std::size_t>(n), 0);
    }
    r.outcome = Outcome::Held;
    r.lock = std::make_unique<SaveLock>(Token{}, fd);
    return r;
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace runtime
