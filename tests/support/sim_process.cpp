/*
 * Runs the simulator as a child process over two pipes: commands go to its stdin one line at a
 * time, and its answers come back as lines on its stdout. The constructor waits for a "ready
 * /path" line and keeps the path. stop closes stdin so the child ends, waits for it, and kills it
 * if it does not exit in time. readLine keeps partial reads in m_pending across calls.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pom::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds AnswerTimeout{5000};
constexpr std::chrono::milliseconds ExitTimeout{2000};

int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Clamped to 0, so a poll after the deadline returns at once; a negative timeout would make
    // poll wait forever.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool exitedWithin(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        // WNOHANG keeps each check from blocking; the loop checks every 10 ms until the timeout. A
        // successful waitpid also reaps the child.
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

pid_t spawn(const std::vector<std::string>& argv, int stdinFd, int stdoutFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends carry O_CLOEXEC, but these duplicates on stdin and stdout do not, so the child
    // keeps only these two.
    posix_spawn_file_actions_adddup2(&actions, stdinFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so program must be a path.
    const int error = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

} // namespace

SimProcess::SimProcess(const std::string& program, const std::string& linksDirectory,
                       const std::vector<std::string>& options)
{
    int in[2];
    int out[2];
    // O_CLOEXEC keeps these ends out of other children. A stray copy of the stdin write end would
    // keep the simulator's input open after stop closes it.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2");
    std::vector<std::string> argv{program, "--links-dir", linksDirectory};
    argv.insert(argv.end(), options.begin(), options.end());
    m_pid = spawn(argv, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps the write end of stdin and the read end of stdout. Its copies of the
    // child's ends were closed above, so end-of-file reaches each side.
    m_stdin = in[1];
    m_stdout = out[0];
    const std::string ready = readLine(AnswerTimeout);
    // On timeout or exit, readLine returns "(no answer)" or "(ended)", which fails this check and
    // appears in the message.
    if (!ready.starts_with("ready /")) {
        stop();
        throw std::runtime_error("the simulator did not get ready: '" + ready + "'");
    }
    // Cuts the 6 characters "ready " and keeps the path; for example, "ready /dev/pts/3" gives
    // "/dev/pts/3".
    m_slavePath = ready.substr(6);
}

SimProcess::~SimProcess()
{
    stop();
}

void SimProcess::stop()
{
    if (m_stdin >= 0)
        ::close(m_stdin);  // the end of stdin ends it, link removed
    // Each descriptor and the pid are set to -1 once handled, so the destructor's second stop
    // after a failed constructor does nothing more.
    m_stdin = -1;
    if (m_pid > 0 && !exitedWithin(m_pid, ExitTimeout)) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
    if (m_stdout >= 0)
        ::close(m_stdout);
    m_stdout = -1;
}

std::string SimProcess::command(const std::string& line)
{
    const std::string text = line + "\n";
    // A short write is treated as a failure.
    if (::write(m_stdin, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to the simulator");
    return readLine(AnswerTimeout);
}

std::string SimProcess::readLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // A line already buffered is returned without reading.
        const auto end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        pollfd p{m_stdout, POLLIN, 0};
        // The deadline is fixed before the loop, so several partial reads together still wait no
        // longer than timeout.
        if (::poll(&p, 1, msLeft(deadline)) <= 0)
            return "(no answer)";
        char buffer[256];
        const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        // read returns 0 at end of file and -1 on error. Any unfinished text stays in m_pending.
        if (n <= 0)
            return "(ended)";
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace pom::test
