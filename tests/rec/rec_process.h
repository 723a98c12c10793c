#pragma once
// pomiarownik-rec as a child process: its stdout and stderr go to files in
// a folder of the test's, read back while it runs and after it ended.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pom::test {

struct RunAs {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

struct RecLaunch {
    std::vector<std::string> args;       // after the program's name
    std::string workDir;                 // its working folder
    std::string outputDir;               // where out.txt and err.txt go
    std::vector<std::string> environment = {};  // NAME=value, added to the test's
    std::optional<RunAs> user = std::nullopt;
    int stdoutFd = -1;                   // stdout goes here instead of out.txt when set
};

class RecProcess {
public:
    explicit RecProcess(const RecLaunch& launch, const std::string& program = POM_REC);
    ~RecProcess();
    RecProcess(const RecProcess&) = delete;
    RecProcess& operator=(const RecProcess&) = delete;

    void signal(int number);
    // The exit status once it ended within timeout; nothing while it runs
    // (and -1 for an end by a signal).
    std::optional<int> waitExit(std::chrono::milliseconds timeout);
    std::string out() const;
    std::string err() const;
    // Waits until the output in question satisfies done; false on time-out.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

private:
    pid_t m_pid = -1;
    std::string m_outputDir;
};

// One run to its end: status, stdout and stderr.
struct RecResult {
    int status;
    std::string out;
    std::string err;
};
RecResult runRec(const RecLaunch& launch, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The text's lines, without their line ends.
std::vector<std::string> linesOf(const std::string& text);
// The measurement lines of a log: everything after the header and the empty line.
std::vector<std::string> measurementLines(const std::string& logPath);
// Whether a stderr line starts with the local date and time, "YYYY-MM-DD HH:MM:SS ".
bool stamped(const std::string& line);

} // namespace pom::test
