// Preloaded into pomiarownik-rec by the signal test: once the file named by
// POM_HANG_WHEN exists, a wait on a terminal never returns, as a port call on
// a driver that hangs. Every other poll goes on to the system's.
#include <dlfcn.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using PollFunction = int (*)(pollfd*, nfds_t, int);

bool hangNow(pollfd* fds, nfds_t count)
{
    const char* trigger = ::getenv("POM_HANG_WHEN");
    return count == 1 && trigger != nullptr && ::isatty(fds[0].fd) && ::access(trigger, F_OK) == 0;
}

} // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout)
{
    static const auto next = reinterpret_cast<PollFunction>(::dlsym(RTLD_NEXT, "poll"));
    while (hangNow(fds, count))
        ::sleep(1000);
    return next(fds, count, timeout);
}

extern "C" int __poll_chk(pollfd* fds, nfds_t count, int timeout, size_t)
{
    return poll(fds, count, timeout);
}
