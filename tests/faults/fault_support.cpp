/*
 * Helpers for the fault tests. SleepGate waits by really sleeping. ScratchMount mounts a tmpfs of
 * a given size on a fresh temporary folder, which it can remount read-only or writable, or fill to
 * the last block. LockHolder forks a child that takes an exclusive flock on a file and keeps it
 * until the parent closes its end of a pipe or kills it. Failing system calls throw
 * std::system_error carrying errno and the step that failed.
 */
#include "fault_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace pom::test {

namespace {

namespace fs = std::filesystem;

const std::string FillerName = "filler";

// Reads errno at the throw, so nothing that can change errno may run between the failing call and
// this one.
[[noreturn]] void raise(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

bool SleepGate::wait(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
}

bool ScratchMount::available()
{
    return ::geteuid() == 0;
}

ScratchMount::ScratchMount(int sizeKiB) : m_options("size=" + std::to_string(sizeKiB) + "k")
{
    std::string pattern = (fs::temp_directory_path() / "pom-mount-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the folder actually made.
    if (::mkdtemp(pattern.data()) == nullptr)
        raise("mkdtemp");
    m_path = pattern;
    // The size option limits the tmpfs, so fill reaches ENOSPC after about sizeKiB of data.
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, m_options.c_str()) != 0) {
        // errno is saved across rmdir, so the thrown error describes the mount failure, not the
        // cleanup.
        const int error = errno;
        ::rmdir(m_path.c_str());
        errno = error;
        raise("mounting a tmpfs on " + m_path);
    }
}

ScratchMount::~ScratchMount()
{
    ::umount2(m_path.c_str(), MNT_DETACH);
    ::rmdir(m_path.c_str());
}

void ScratchMount::remount(bool readOnly)
{
    // A remount sets the flags anew, so MS_NOSUID, MS_NODEV and the size option are passed again
    // with it.
    const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", flags, m_options.c_str()) != 0)
        raise(std::string("remounting ") + (readOnly ? "read-only" : "writable"));
}

void ScratchMount::fill()
{
    const std::string name = m_path + "/" + FillerName;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        raise("creating " + name);
    const std::string block(4096, 'f');
    // Writes 4096-byte blocks until a write fails or writes nothing, retrying after EINTR.
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
    }
    // errno is taken before close, which could change it. Anything but ENOSPC means the disk was
    // not simply full, and is thrown.
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC) {
        errno = error;
        raise("filling " + m_path);
    }
}

void ScratchMount::unfill()
{
    // fs::remove on a name that is not there returns false without throwing.
    fs::remove(m_path + "/" + FillerName);
}

LockHolder::LockHolder(const std::string& path)
{
    // isReady carries one status byte from the child. toRelease is never written: the child's read
    // returns when the parent closes its end, and the child then exits, which closes the file and
    // drops the lock.
    int isReady[2];
    int toRelease[2];
    if (::pipe2(isReady, O_CLOEXEC) != 0 || ::pipe2(toRelease, O_CLOEXEC) != 0)
        raise("pipe2");
    m_pid = ::fork();
    if (m_pid < 0)
        raise("fork");
    if (m_pid == 0) {
        // Only async-signal-safe calls here: the parent has threads.
        ::close(isReady[0]);
        ::close(toRelease[1]);
        const int fd = ::open(path.c_str(), O_RDWR);
        // 'y' only when the file opened and the exclusive lock was taken. The write blocks
        // nothing, since the parent is waiting for it.
        const char status = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] ssize_t ignored = ::write(isReady[1], &status, 1);
        char byte = 0;
        ignored = ::read(toRelease[0], &byte, 1);
        ::_exit(0);
    }
    ::close(isReady[1]);
    ::close(toRelease[0]);
    m_release = toRelease[1];
    char status = 'n';
    // A read that gets no byte, as when the child died first, counts as failure.
    const bool told = ::read(isReady[0], &status, 1) == 1;
    ::close(isReady[0]);
    if (!told || status != 'y') {
        // The pipe is closed and the child reaped before throwing, so no child outlives the
        // constructor.
        release();
        throw std::runtime_error("the lock holder could not lock " + path);
    }
}

LockHolder::~LockHolder()
{
    release();
}

void LockHolder::kill()
{
    // SIGKILL first, then release closes the pipe and reaps the child.
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
    release();
}

void LockHolder::release()
{
    // Both members are set to -1, so a second call, such as the destructor after kill, does
    // nothing.
    if (m_release >= 0)
        ::close(m_release);
    m_release = -1;
    if (m_pid > 0)
        ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace pom::test
