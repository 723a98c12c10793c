/*
 * Gives the simulator a pseudo-terminal pair and publishes the slave under COMn links in a folder.
 * The master is non-blocking and close-on-exec. The slave is opened and held as well, and its path
 * is kept. A link is made under a temporary name and renamed into place, and it is removed only
 * while it still points at its own target. Failures throw std::system_error carrying errno.
 */
#include "pty_link.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pom::sim {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void raise(const std::string& what)
{
    // errno is read here, so callers that clean up first must restore it.
    throw std::system_error(errno, std::generic_category(), what);
}

int openMaster()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        raise("posix_openpt");
    // grantpt and unlockpt must succeed before the slave can be opened. O_NONBLOCK lets reads
    // return at once when nothing is waiting.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0
        || ::fcntl(master, F_SETFD, FD_CLOEXEC) != 0
        || ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        // close may overwrite errno, so the original cause is put back before the raise.
        const int error = errno;
        ::close(master);
        errno = error;
        raise("preparing the pseudo-terminal");
    }
    return master;
}

} // namespace

Pty openPty()
{
    Pty pty;
    pty.master = openMaster();
    const char* name = ::ptsname(pty.master);
    if (name != nullptr) {
        pty.slavePath = name;
        pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    if (pty.slave < 0) {
        // The close calls in closePty may change errno.
        const int error = errno;
        closePty(pty);
        errno = error;
        raise("opening the pseudo-terminal's slave");
    }
    return pty;
}

void closePty(Pty& pty)
{
    // Closing the master hangs up the slave, as pulling out an adapter does.
    if (pty.master >= 0)
        ::close(pty.master);
    if (pty.slave >= 0)
        ::close(pty.slave);
    // The reset means a second closePty on the same Pty closes nothing twice.
    pty = Pty{};
}

std::string linkPath(const std::string& directory, int port)
{
    // For example, directory "/tmp/l" and port 3 give "/tmp/l/COM3".
    return (fs::path(directory) / ("COM" + std::to_string(port))).string();
}

void placeLink(const std::string& link, const std::string& target)
{
    const fs::path path(link);
    fs::create_directories(path.parent_path());
    std::error_code error;
    const auto status = fs::symlink_status(path, error);
    // An existing link is replaced, but a file or folder under that name is refused.
    if (fs::exists(status) && !fs::is_symlink(status))
        throw std::runtime_error(link + " exists and is not a link");
    // Made under another name and renamed, so the link is never missing or
    // half made while a recorder looks.
    std::string name(".");
    // For example, COM3 in process 1234 gives ".COM3.1234", a name per process.
    name.append(path.filename().string()).append(".").append(std::to_string(::getpid()));
    const fs::path temporary = path.parent_path() / name;
    // create_symlink fails on an existing name, so a leftover from an earlier run is cleared
    // first.
    fs::remove(temporary);
    fs::create_symlink(target, temporary);
    fs::rename(temporary, path);
}

void removeLink(const std::string& link, const std::string& target)
{
    std::error_code error;
    // On error read_symlink returns an empty path, which never matches, so nothing is removed. A
    // link that another process has repointed stays.
    if (fs::read_symlink(link, error) == fs::path(target))
        fs::remove(link, error);
}

} // namespace pom::sim
