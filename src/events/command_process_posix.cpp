/*
 * Starts a command under /bin/sh -c in its own process group, with its standard streams on
 * /dev/null and the job's variables added to the environment. Callers can then poll the shell,
 * check whether the group still has members and kill the whole group. The pid from start is both
 * the shell's id and the group's, and groupAlive and endGroup signal the group through the negated
 * pid.
 */
#include "command_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

extern char** environ;

namespace pom::command_process {

namespace {

// The program's environment with the event's variables over it, built before
// the fork: after it only async-signal-safe calls are allowed.
std::vector<std::string> environmentFor(const CommandJob& job)
{
    std::map<std::string, std::string> merged;
    // Entries without '=' are dropped.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // The job's variables override the program's, and the map leaves the output sorted by name.
    for (const auto& [name, value] : job.environment)
        merged[name] = value;
    std::vector<std::string> out;
    for (const auto& [name, value] : merged)
        out.push_back(name + "=" + value);
    return out;
}

[[noreturn]] void becomeCommand(const char* folder, char* const argv[], char* const envp[])
{
    ::setpgid(0, 0);
    // The signal mask and an ignored SIGPIPE would carry through fork and exec, so both are reset
    // and the command starts with the defaults.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &standard, nullptr);
    const int null = ::open("/dev/null", O_RDWR);
    // Exit status 127 reports a child that could not be prepared, the same status a failed exec
    // gives.
    if (null < 0 || ::chdir(folder) != 0)
        ::_exit(127);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve("/bin/sh", argv, envp);
    ::_exit(127);
}

} // namespace

long long start(const std::string& command, const std::string& folder, const CommandJob& job,
                 std::string& error)
{
    std::vector<std::string> environment = environmentFor(job);
    std::vector<char*> envp;
    // The pointers point into environment and into the strings below, which stay alive across the
    // fork because the child reads them.
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string shell = "/bin/sh", option = "-c", text = command;
    char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeCommand(folder.c_str(), argv, envp.data());
    if (pid < 0) {
        error = std::string("nie uruchomiono: ") + std::strerror(errno);
        return -1;
    }
    // Also here, so the group exists before anything may be sent to it.
    ::setpgid(pid, pid);
    return pid;
}

bool shellEnded(long long pid, std::string& failure)
{
    int status = 0;
    const pid_t done = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    // 0 under WNOHANG means the shell is still running.
    if (done == 0)
        return false;
    // A failed waitpid still counts as ended, with the reason in failure.
    if (done < 0)
        failure = std::string("nie wiadomo, jak się skończyło: ") + std::strerror(errno);
    else if (WIFSIGNALED(status))
        failure = "sygnał " + std::to_string(WTERMSIG(status));
    else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        failure = "kod " + std::to_string(WEXITSTATUS(status));
    return true;
}

bool groupAlive(long long pid)
{
    // Signal 0 sends nothing; success only means some member of the group can still be signalled.
    return ::kill(-static_cast<pid_t>(pid), 0) == 0;
}

void endGroup(long long pid, bool shellEnded)
{
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
    int status = 0;
    // Waits only when shellEnded has not already reaped the shell, because a second waitpid on a
    // reaped pid would fail.
    if (!shellEnded)
        ::waitpid(static_cast<pid_t>(pid), &status, 0);
}

} // namespace pom::command_process
