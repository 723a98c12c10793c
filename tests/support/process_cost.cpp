/*
 * Sums, over every thread listed under /proc/self/task at the moment of the call, the CPU time
 * from schedstat and the voluntary plus involuntary context switches from status.
 */
#include "process_cost.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pom::test {

namespace {

std::int64_t cpuOf(const std::filesystem::path& task)
{
    std::ifstream in(task / "schedstat");
    std::int64_t ns = 0;
    in >> ns;
    return ns;
}

std::int64_t switchesOf(const std::filesystem::path& task)
{
    std::ifstream in(task / "status");
    std::int64_t all = 0;
    for (std::string line; std::getline(in, line);) {
        // The substring matches both voluntary_ctxt_switches and nonvoluntary_ctxt_switches, so
        // the two are added.
        if (line.find("ctxt_switches:") == std::string::npos)
            continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        std::int64_t n = 0;
        fields >> n;
        all += n;
    }
    return all;
}

} // namespace

ProcessCost processCostNow()
{
    ProcessCost cost;
    std::error_code ec;
    // With an error_code, a directory that cannot be opened gives an empty iteration and a zero
    // cost instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        cost.cpuNs += cpuOf(task.path());
        cost.switches += switchesOf(task.path());
    }
    return cost;
}

} // namespace pom::test
