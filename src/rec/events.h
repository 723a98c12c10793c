#pragma once
// What wakes the recorder's main thread: a signal, read from a signalfd with
// the signals blocked in every thread, and the session's request to be
// served, a byte in a pipe. Nothing runs in a signal handler.
#include <optional>

namespace pom::rec {

class Events {
public:
    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread, and so in
    // every thread started after it; ignores SIGPIPE. Call before any thread.
    Events();
    ~Events();
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Any thread: asks the main thread to serve the session.
    void wake();

    enum class Kind { Stop, Reload, Serve, TimedOut };
    struct Event {
        Kind kind;
        int signal = 0;
    };
    // Waits up to timeoutMs (-1: for ever) for the next event.
    Event wait(int timeoutMs);
    // A signal already waiting, without blocking.
    std::optional<Event> pendingSignal();

private:
    std::optional<Event> readSignal();
    int m_signals = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
};

// "SIGTERM", "SIGINT", "SIGHUP".
const char* signalName(int signal);

} // namespace pom::rec
