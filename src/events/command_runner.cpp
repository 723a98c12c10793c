/*
 * Runs queued command jobs one at a time. submit appends a job to a bounded queue under the mutex
 * and notifies. poll reaps or times out the running command, then starts waiting jobs until one
 * starts; it is called by the background thread every 100 ms, or by the owner when no thread was
 * started. Failures from starting, from the shell or from the time limit are gathered under the
 * lock and handed to the failed callback only after the lock is released. The destructor waits up
 * to two seconds for the queue to drain, then sets the ending flag, notifies and joins.
 */
#include "command_runner.h"

#include <chrono>

#include "command_process.h"

namespace pom {

namespace {
// Interval between polls in the background thread; the destructor's drain check polls five times
// as often, every 20 ms.
constexpr auto PollEvery = std::chrono::milliseconds(100);
constexpr auto FinishWithin = std::chrono::seconds(2);
}

CommandRunner::CommandRunner(std::string command, std::string folder, Failed failed, Steady steady,
                             bool background)
    : m_command(std::move(command)), m_folder(std::move(folder)), m_failed(std::move(failed)),
      m_steady(std::move(steady))
{
    // Without a thread nothing calls poll unless the owner does, and the destructor skips its
    // drain wait.
    if (background)
        m_thread = std::thread([this] { run(); });
}

CommandRunner::~CommandRunner()
{
    // The last events, a stop's among them, get a moment to start; what
    // still runs then goes on in its own group.
    const auto until = std::chrono::steady_clock::now() + FinishWithin;
    while (m_thread.joinable() && !idle() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(PollEvery / 5);
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the predicate in run sees it and wait_for returns as soon as it
        // is notified.
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

std::int64_t CommandRunner::nowMs() const
{
    // A clock given at construction replaces the steady clock, so the time limit can be driven
    // without real waiting.
    if (m_steady)
        return m_steady();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CommandRunner::submit(CommandJob job)
{
    {
        std::lock_guard lock(m_mutex);
        // A full queue drops the new job without a report; the jobs already queued keep their
        // order.
        if (m_waiting.size() >= MaxWaiting)
            return;
        m_waiting.push_back(std::move(job));
    }
    m_wake.notify_all();
}

bool CommandRunner::idle()
{
    std::lock_guard lock(m_mutex);
    return !m_running && m_waiting.empty();
}

std::optional<std::string> CommandRunner::finished(Running& running)
{
    // The shell is asked about only until it has ended; its failure text is then kept in running
    // and only the group is checked.
    if (!running.shellEnded)
        running.shellEnded = command_process::shellEnded(running.pid, running.failure);
    // The shell's failure, empty for success, is returned only once no process of its group is
    // left, so a lingering child keeps the slot busy.
    if (running.shellEnded && !command_process::groupAlive(running.pid))
        return running.failure;
    // Example: started at 5000 ms, now 64999 ms gives 59999, still running; at 65000 the group is
    // ended and the timeout text returned.
    if (nowMs() - running.startedMs < TimeLimitMs)
        return std::nullopt;
    command_process::endGroup(running.pid, running.shellEnded);
    return std::string("przekroczony czas 60 s");
}

void CommandRunner::poll()
{
    std::vector<std::pair<std::string, std::string>> failures;
    {
        std::lock_guard lock(m_mutex);
        if (m_running) {
            if (const auto failure = finished(*m_running)) {
                // An empty failure means success and is not reported, but the slot is still freed.
                if (!failure->empty())
                    failures.emplace_back(m_running->event, *failure);
                m_running.reset();
            }
        }
        // Keeps taking jobs while starts fail, so one bad start does not hold up the rest; stops
        // at the first that starts.
        while (!m_running && !m_waiting.empty()) {
            CommandJob job = std::move(m_waiting.front());
            m_waiting.pop_front();
            std::string error;
            const long long pid = command_process::start(m_command, m_folder, job, error);
            if (pid < 0)
                failures.emplace_back(job.event, error);
            else
                m_running = Running{pid, nowMs(), job.event, false, {}};
        }
    }
    // Called after the lock is released: the hub's handler takes the hub's lock, and the hub
    // submits here while holding that lock.
    if (m_failed)
        for (const auto& [event, what] : failures)
            m_failed(event, what);
}

void CommandRunner::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        lock.unlock();
        poll();
        lock.lock();
        // Sleeps up to 100 ms; the predicate returns early only once m_ending is set.
        m_wake.wait_for(lock, PollEvery, [this] { return m_ending; });
    }
}

} // namespace pom
