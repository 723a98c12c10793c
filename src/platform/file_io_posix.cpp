// File calls on POSIX: descriptors, with flock for the writer's exclusive hold.
#include "file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace pom::fileio {

namespace {

bool isDirectoryOrPipe(const struct stat& info)
{
    return S_ISDIR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
}

// O_NONBLOCK only for the open itself: a FIFO in a log's or the settings'
// place must be refused, not wait for a peer with the window frozen.
int openOrRaise(const std::string& name, int flags)
{
    int fd = -1;
    do
        fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    struct stat info {};
    if (fd < 0) {
        const int err = errno;
        if (err == ENXIO && ::stat(name.c_str(), &info) == 0 && isDirectoryOrPipe(info))
            raiseIoError(io::AccessDenied);
        raiseIoErrorFromErrno(err);
    }
    if (::fstat(fd, &info) == 0 && isDirectoryOrPipe(info)) {
        ::close(fd);
        raiseIoError(io::AccessDenied);
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status != -1)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

// Opens for writing under an exclusive lock, so that a second writer, in this
// process or another, is refused instead of mixing its lines into ours. The
// file is cut only once the lock is held: a refused writer must not empty it.
int openForWriting(const std::string& name, int flags, bool truncate)
{
    const int fd = openOrRaise(name, flags);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EAGAIN)) {
        ::close(fd);
        raiseIoError(io::SharingViolation);
    }
    struct stat info {};
    if (truncate && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        raiseIoErrorFromErrno(err);
    }
    return fd;
}

} // namespace

int openFile(const std::string& name, OpenMode mode)
{
    switch (mode) {
    case OpenMode::Read: return openOrRaise(name, O_RDONLY);
    case OpenMode::Append: return openForWriting(name, O_WRONLY | O_APPEND, false);
    case OpenMode::Rewrite: break;
    }
    return openForWriting(name, O_WRONLY | O_CREAT, true);
}

// Partial writes are continued and interrupted ones repeated.
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            raiseIoErrorFromErrno(errno);
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

std::size_t readSome(int fd, char* data, std::size_t size)
{
    for (;;) {
        const ssize_t done = ::read(fd, data, size);
        if (done >= 0)
            return static_cast<std::size_t>(done);
        if (errno != EINTR)
            raiseIoErrorFromErrno(errno);
    }
}

void syncFile(int fd)
{
    // Terminals, pipes and devices such as /dev/null cannot be synced; that is not a failure.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        raiseIoErrorFromErrno(errno);
}

int closeFile(int fd)
{
    // Closing releases the lock. After EINTR the descriptor is gone all the same.
    if (::close(fd) != 0 && errno != EINTR)
        return ioCodeFromErrno(errno);
    return 0;
}

bool isSameFile(int fd, const std::string& name)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(name.c_str(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace pom::fileio
