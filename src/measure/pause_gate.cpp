/*
 * Keeps the worker's run mode and an in-log flag under one mutex. The worker blocks in checkpoint,
 * the waits and enterLogSection while paused, and gets false once the mode is neither Paused nor
 * Running. The controlling side changes the mode and wakes every waiter through changed(), which
 * also calls the notify callback after the lock is released.
 */
#include "pause_gate.h"

#include <chrono>

namespace pom {

PauseGate::PauseGate(std::function<void()> notify) : m_notify(std::move(notify)) {}

bool PauseGate::holdWhilePaused(std::unique_lock<std::mutex>& lock)
{
    m_wake.wait(lock, [&] { return m_mode != Mode::Paused; });
    // A pause that ends in any mode other than Running ends the worker.
    return m_mode == Mode::Running;
}

bool PauseGate::checkpoint()
{
    std::unique_lock lock(m_mutex);
    return holdWhilePaused(lock);
}

bool PauseGate::wait(int ms)
{
    return waitFollowing([ms] { return ms; });
}

bool PauseGate::waitFollowing(const std::function<std::int32_t()>& lengthMs)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_mode == Mode::Stopping)
            return false;
        if (m_mode == Mode::Paused) {
            // The start stays put, so time spent paused counts.
            if (!holdWhilePaused(lock))
                return false;
            continue;
        }
        // Read under the lock that nudge() takes, so no change is missed.
        const std::int32_t ms = lengthMs();
        // The length is re-read on every wake, and a negative value counts as zero. For example,
        // if the length rises from 5000 to 8000 ms at 6000 ms in, the wait goes on until 8000. If
        // it drops to 3000, the wait returns at once.
        const auto deadline = start + std::chrono::milliseconds(ms > 0 ? ms : 0);
        if (Clock::now() >= deadline)
            return true;
        m_wake.wait_until(lock, deadline);
    }
}

bool PauseGate::enterLogSection()
{
    {
        std::unique_lock lock(m_mutex);
        if (!holdWhilePaused(lock))
            return false;
        // The flag is set under the same lock as the pause check, so inLogSection() never sees a
        // paused worker inside the section.
        m_inLog = true;
    }
    return true;
}

void PauseGate::leaveLogSection()
{
    {
        std::lock_guard lock(m_mutex);
        m_inLog = false;
    }
    changed();
}

void PauseGate::pause()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_mode == Mode::Running)
            m_mode = Mode::Paused;
    }
    changed();
}

void PauseGate::resume()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_mode == Mode::Paused)
            m_mode = Mode::Running;
    }
    changed();
}

void PauseGate::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Stopping is set from any mode, so a paused worker wakes and returns false.
        m_mode = Mode::Stopping;
    }
    changed();
}

void PauseGate::restart()
{
    {
        std::lock_guard lock(m_mutex);
        m_mode = Mode::Running;
        m_inLog = false;
    }
    changed();
}

void PauseGate::nudge()
{
    {
        // Taking the mutex makes sure a waiter between reading lengthMs and wait_until is already
        // waiting before the notify.
        std::lock_guard lock(m_mutex);
    }
    m_wake.notify_all();
}

bool PauseGate::inLogSection() const
{
    std::lock_guard lock(m_mutex);
    return m_inLog;
}

void PauseGate::changed()
{
    m_wake.notify_all();
    if (m_notify)
        m_notify();
}

} // namespace pom
