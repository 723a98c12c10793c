// The folder lock on POSIX: flock on the lock file. The descriptor is not
// inherited by programs we start, so the lock ends with this process.
#include "folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "errors.h"

namespace pom {

bool FolderLock::take(const std::string& folder)
{
    release();
    m_busy = false;
    m_error.clear();
    // Read-only is enough for flock, and works on a lock file left read-only.
    int fd = -1;
    do
        fd = ::open(folderLockPath(folder).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_error = ioErrorText(ioCodeFromErrno(errno));
        return false;
    }
    int locked = -1;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int err = errno;
        ::close(fd);
        m_busy = err == EWOULDBLOCK || err == EAGAIN;
        m_error = m_busy ? FolderBusyMessage : ioErrorText(ioCodeFromErrno(err));
        return false;
    }
    m_handle = fd;
    return true;
}

void FolderLock::release()
{
    if (m_handle == NoHandle)
        return;
    // Closing the only descriptor of the open file ends the lock.
    ::close(static_cast<int>(m_handle));
    m_handle = NoHandle;
}

} // namespace pom
