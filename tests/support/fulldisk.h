#pragma once

// A disk that fills up, for the test program that includes this header (in
// one source file only: it replaces the C library's write() for the whole
// program and the libraries it loads, as a preloaded shim would). While a
// FullDisk lives, regular files take `room` more bytes: a write that does
// not fit is cut to what fits and returns that count without an error, the
// next one fails with ENOSPC, as the system does on a full disk. Works for
// any user; no file system needs mounting.

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace fulldisk {
inline std::atomic<long long> room{-1}; // negative: no limit
} // namespace fulldisk

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    long long left = fulldisk::room.load();
    struct stat status;
    const bool limited = left >= 0 && count > 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (limited) {
        if (left == 0) {
            errno = ENOSPC;
            return -1;
        }
        count = size_t(std::min<long long>(left, (long long)count));
    }
    const ssize_t written = ::syscall(SYS_write, fd, buffer, count);
    if (limited && written > 0)
        fulldisk::room -= written;
    return written;
}

class FullDisk
{
public:
    explicit FullDisk(long long roomBytes) { fulldisk::room = roomBytes; }
    ~FullDisk() { fulldisk::room = -1; }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
};
