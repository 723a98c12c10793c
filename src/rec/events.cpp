/*
 * Turns the three handled signals and cross-thread wake requests into events that the main thread
 * waits for with poll. The constructor blocks the signals, then opens a nonblocking signalfd for
 * them and a nonblocking pipe. wake puts a byte into the pipe; wait and pendingSignal read from
 * the signalfd, and wait drains the pipe. When a signal and a wake byte are ready together, the
 * signal is returned first and the bytes stay for a later wait.
 */
#include "events.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pom::rec {

namespace {

sigset_t handledSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void raiseErrno(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

Events::Events()
{
    const sigset_t set = handledSignals();
    // The signals must be blocked, or they would take their default action instead of queueing for
    // the signalfd.
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        raiseErrno("pthread_sigmask");
    // A closed reader of stdout must not end the recording.
    ::signal(SIGPIPE, SIG_IGN);
    m_signals = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    int fds[2];
    if (m_signals < 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        raiseErrno("signalfd");
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
}

Events::~Events()
{
    for (const int fd : {m_signals, m_wakeRead, m_wakeWrite})
        if (fd >= 0)
            ::close(fd);
}

void Events::wake()
{
    const char byte = 1;
    // A full pipe already holds a request: the main thread serves them all.
    [[maybe_unused]] const auto written = ::write(m_wakeWrite, &byte, 1);
}

std::optional<Events::Event> Events::readSignal()
{
    signalfd_siginfo info{};
    // A failed or short read, for example when no signal is waiting on the nonblocking descriptor,
    // gives no event.
    if (::read(m_signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return std::nullopt;
    const int number = static_cast<int>(info.ssi_signo);
    return Event{number == SIGHUP ? Kind::Reload : Kind::Stop, number};
}

std::optional<Events::Event> Events::pendingSignal()
{
    return readSignal();
}

Events::Event Events::wait(int timeoutMs)
{
    for (;;) {
        pollfd fds[2] = {{m_signals, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            raiseErrno("poll");
        if (ready == 0)
            return {Kind::TimedOut};
        // If the signalfd looked readable but gave nothing, the pipe is still checked and the loop
        // polls again.
        if (fds[0].revents != 0) {
            if (const auto signal = readSignal())
                return *signal;
        }
        if (fds[1].revents != 0) {
            char bytes[64];
            // Draining every byte folds any number of wake calls into one Serve.
            while (::read(m_wakeRead, bytes, sizeof bytes) > 0) {
            }
            return {Kind::Serve};
        }
    }
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "sygnał";
    }
}

} // namespace pom::rec
