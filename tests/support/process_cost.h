#pragma once
// What this process has cost so far, every thread counted: time on the CPU
// and context switches (each one a wake-up of some thread), from /proc.
#include <cstdint>

namespace pom::test {

struct ProcessCost {
    std::int64_t cpuNs = 0;     // from each thread's schedstat: finer than clock ticks
    std::int64_t switches = 0;  // voluntary and involuntary, of every thread
};

// Threads that ended before the call are not counted: measure differences
// over a span in which the process keeps its threads.
ProcessCost processCostNow();

inline ProcessCost operator-(const ProcessCost& a, const ProcessCost& b)
{
    return {a.cpuNs - b.cpuNs, a.switches - b.switches};
}

} // namespace pom::test
