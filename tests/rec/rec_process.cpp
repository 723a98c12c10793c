/*
 * Runs the recorder as a child through fork and execv, with its stdout and stderr going to out.txt
 * and err.txt, which are emptied before the fork. The test reads those files back through out()
 * and err() at any time. waitExit polls waitpid and reaps the child once, setting m_pid to -1 so
 * that signal and the destructor then do nothing. The destructor kills and reaps a child still
 * running, and runRec chains launch, wait and reads. linesOf, measurementLines and stamped pick
 * apart what the recorder wrote.
 */
#include "rec_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>
#include <thread>

#include "temp_dir.h"

namespace pom::test {

namespace {

using Clock = std::chrono::steady_clock;

// Uses write and _exit rather than stdio and exit, so the forked child neither flushes stdio
// buffers copied from the parent nor runs its exit handlers. Status 127 marks a failed launch.
[[noreturn]] void childFails(const char* what)
{
    const std::string text = std::string("rec_process: ") + what + "\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, text.data(), text.size());
    ::_exit(127);
}

// In the child, between fork and exec.
void becomeRec(const RecLaunch& launch, const std::string& program, int out, int err)
{
    // The originals carry O_CLOEXEC and close at exec, while the dup2 copies on 1 and 2 stay open.
    if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
        childFails("output files");
    // If /dev/null cannot be opened, the test's own stdin is kept.
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0)
        ::dup2(null, STDIN_FILENO);
    for (const auto& entry : launch.environment)
        ::putenv(const_cast<char*>(entry.c_str()));
    if (launch.user) {
        const RunAs& u = *launch.user;
        // Groups and gid are set before the uid, since once root is dropped they could no longer
        // be changed.
        if (::setgroups(u.groups.size(), u.groups.data()) != 0 || ::setgid(u.gid) != 0 || ::setuid(u.uid) != 0)
            childFails("cannot become the user");
    }
    // The folder is entered after the user change, so it must be reachable by that user.
    if (::chdir(launch.workDir.c_str()) != 0)
        childFails("no working folder");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& arg : launch.args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only if execv returned, which means it failed.
    childFails("exec");
}

} // namespace

RecProcess::RecProcess(const RecLaunch& launch, const std::string& program) : m_outputDir(launch.outputDir)
{
    // Emptied here, before the child exists, so no read sees an earlier run's.
    const int out = ::open((launch.outputDir + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open((launch.outputDir + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0)
        throw std::runtime_error("cannot make the output files in " + launch.outputDir);
    m_pid = ::fork();
    if (m_pid == 0)
        becomeRec(launch, program, launch.stdoutFd >= 0 ? launch.stdoutFd : out, err);
    ::close(out);
    ::close(err);
    // Both descriptors are closed before the fork result is checked, so a failed fork leaves them
    // closed.
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
}

RecProcess::~RecProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void RecProcess::signal(int number)
{
    if (m_pid > 0)
        ::kill(m_pid, number);
}

std::optional<int> RecProcess::waitExit(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG keeps this a poll. The deadline is checked only after a try, so a zero timeout
        // still collects a child that has already ended.
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // exit(4) gives 4; a child killed by SIGKILL gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string RecProcess::out() const
{
    return readBytes(m_outputDir + "/out.txt");
}

std::string RecProcess::err() const
{
    return readBytes(m_outputDir + "/err.txt");
}

bool RecProcess::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const
{
    const auto deadline = Clock::now() + timeout;
    // done is asked before the deadline, so a condition already true returns true even with a zero
    // timeout.
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

RecResult runRec(const RecLaunch& launch, std::chrono::milliseconds timeout)
{
    RecProcess rec(launch);
    const auto status = rec.waitExit(timeout);
    // On time-out the throw unwinds rec, whose destructor kills and reaps the child.
    if (!status)
        throw std::runtime_error("pomiarownik-rec did not end; stderr: " + rec.err());
    return {*status, rec.out(), rec.err()};
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\n\nb\n" gives {"a", "", "b"}. A final newline adds no empty last line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> measurementLines(const std::string& logPath)
{
    std::vector<std::string> lines = linesOf(readBytes(logPath));
    // min keeps the erase in range when the log has fewer than two lines.
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(2, lines.size()));
    return lines;
}

bool stamped(const std::string& line)
{
    // regex_match must cover the whole line, and ".+" needs at least one character after the time.
    static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} .+");
    return std::regex_match(line, stamp);
}

} // namespace pom::test
