#include "report.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace pom::rec {

namespace {

void writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;  // nobody reads any more: the log still has it
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void Report::say(const std::string& text)
{
    const DateTimeParts t = decodeDateTime(m_clock.now());
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d ", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string line = stamp + text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    writeAll(STDERR_FILENO, line + "\n");
}

bool Report::reading(const std::string& logLine)
{
    // A pipe that polls writable takes a line this short whole, without waiting.
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    if (::poll(&out, 1, 0) != 1 || (out.revents & POLLOUT) == 0)
        return false;
    writeAll(STDOUT_FILENO, logLine + "\n");
    return true;
}

} // namespace pom::rec
