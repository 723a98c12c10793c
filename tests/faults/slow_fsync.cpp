/*
 * Gives the test program its own fsync, which counts each call as begun, sleeps for any delay set
 * through setDelayMs, syncs, then counts it as finished, so tests can hold a forced write open and
 * see when it starts and ends.
 */
#include "slow_fsync.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace pom::test::slow_fsync {

namespace {
std::atomic<int> g_delayMs{0};
std::atomic<int> g_entered{0};
std::atomic<int> g_finished{0};
}

void setDelayMs(int ms)
{
    g_delayMs = ms;
}

int entered()
{
    return g_entered;
}

int finished()
{
    return g_finished;
}

} // namespace pom::test::slow_fsync

// Defined in the program itself, it stands in for the C library's.
extern "C" int fsync(int fd)
{
    using namespace pom::test::slow_fsync;
    ++g_entered;
    if (const int ms = g_delayMs.load(); ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // The raw system call, because calling fsync by name here would land back in this same
    // function.
    const int result = static_cast<int>(::syscall(SYS_fsync, fd));
    ++g_finished;
    return result;
}
