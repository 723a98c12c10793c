/*
 * Runs other threads' tasks on the bound UI thread. call queues a task that borrows the caller's
 * function and blocks until drain marks it finished, then rethrows whatever it threw. post queues
 * a task that owns its function and that nobody waits on. drainUntil alternates draining with
 * checking its condition and sleeps until a task, a notice, a recheck or the deadline.
 */
#include "ui_queue.h"

#include <algorithm>
#include <chrono>

namespace pom {

UiQueue::UiQueue(std::function<void()> wake) : m_wake(std::move(wake)) {}

void UiQueue::bindToCurrentThread()
{
    m_uiThread = std::this_thread::get_id();
}

bool UiQueue::onUiThread() const
{
    return std::this_thread::get_id() == m_uiThread;
}

void UiQueue::call(const std::function<void()>& task)
{
    // Queuing here would wait for a drain that only this thread could run.
    if (onUiThread()) {
        task();
        return;
    }
    // Borrowing task is sound because call does not return until the entry is finished.
    auto entry = std::make_shared<Task>(Task{&task, nullptr, false});
    enqueue(entry);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return entry->finished; });
    if (entry->error)
        std::rethrow_exception(entry->error);
}

void UiQueue::post(std::function<void()> task)
{
    auto entry = std::make_shared<Task>();
    entry->owned = std::move(task);
    // body points into the entry's own owned member, which shared ownership keeps alive while
    // drain runs it.
    entry->body = &entry->owned;
    enqueue(std::move(entry));
}

void UiQueue::enqueue(std::shared_ptr<Task> entry)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(entry));
    }
    m_changed.notify_all();
    if (m_wake)
        m_wake();
}

void UiQueue::drain()
{
    std::unique_lock lock(m_mutex);
    while (!m_tasks.empty()) {
        auto entry = m_tasks.front();
        m_tasks.pop_front();
        // The lock is free while the task runs, so the task itself may enqueue or notify.
        lock.unlock();
        try {
            (*entry->body)();
        } catch (...) {
            entry->error = std::current_exception();
        }
        lock.lock();
        // This is written under the mutex that call's wait predicate reads.
        entry->finished = true;
        // Told once the lock is free, so the worker does not wake only to
        // wait for it.
        lock.unlock();
        m_changed.notify_all();
        lock.lock();
    }
}

bool UiQueue::drainUntil(const std::function<bool()>& done, int timeoutMs, int recheckMs)
{
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Taken before done() is asked: a change that comes after the
        // question and before the wait is seen, not slept through.
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(m_mutex);
            seen = m_notices;
        }
        drain();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        // With recheckMs at 0 the wait lasts until a change or the deadline.
        const auto until = recheckMs > 0 ? std::min(deadline, steady_clock::now() + std::chrono::milliseconds(recheckMs))
                                         : deadline;
        m_changed.wait_until(lock, until, [&] { return !m_tasks.empty() || m_notices != seen; });
        if (steady_clock::now() >= deadline)
            break;
    }
    // After the deadline, queued tasks still run once before the final answer.
    drain();
    return done();
}

void UiQueue::notify()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_notices;
    }
    m_changed.notify_all();
}

} // namespace pom
