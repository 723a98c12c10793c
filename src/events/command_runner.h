#pragma once
// The operator's command, run for each event through /bin/sh -c in the
// working folder, with the event only in its environment. Recording never
// waits for it: commands run in the background, one at a time in event
// order; one still running after a minute is ended with its process group.
// Its output goes nowhere, so a chatty command costs no memory.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pom {

struct CommandJob {
    std::string event;
    std::vector<std::pair<std::string, std::string>> environment;
};

class CommandRunner {
public:
    static constexpr std::int64_t TimeLimitMs = 60000;
    // More events waiting than this while a command hangs: the newest wait
    // no longer, so memory stays bounded.
    static constexpr std::size_t MaxWaiting = 100;

    // event, and what went wrong: "kod 3", "sygnał 9", "przekroczony czas 60 s".
    using Failed = std::function<void(const std::string& event, const std::string& what)>;
    using Steady = std::function<std::int64_t()>;

    // steady: milliseconds for the time limit (the system's steady clock
    // when empty). background: a thread of its own calls poll(); tests call it.
    CommandRunner(std::string command, std::string folder, Failed failed, Steady steady = {},
                  bool background = true);
    ~CommandRunner();
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Never waits.
    void submit(CommandJob job);
    // Reaps a command that ended, ends one over its time, starts the next.
    void poll();
    // Nothing running or waiting.
    bool idle();

private:
    struct Running {
        long long pid;
        std::int64_t startedMs;
        std::string event;
        bool shellEnded = false;
        std::string failure;  // the shell's, once it ended
    };
    std::int64_t nowMs() const;
    // What went wrong with the running command once it is over; nullopt while it runs.
    std::optional<std::string> finished(Running& running);
    void run();

    std::string m_command;
    std::string m_folder;
    Failed m_failed;
    Steady m_steady;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<CommandJob> m_waiting;
    std::optional<Running> m_running;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace pom
