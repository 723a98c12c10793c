/*
 * Builds the environments that cycles, sessions and discovery run on, all sharing one
 * RecordingState, this world's fakes and its chart. The constructor chooses the clock and, by
 * default, opens the chart's first time window.
 */
#include "cycle_world.h"

#include <utility>

#include "time_window.h"

namespace pom::test {

// The clock reference is bound in the initialiser list, so StartTimeWindow below already reads the
// chosen clock.
CycleWorld::CycleWorld(WorldOptions options)
    : clock(options.fakeClock ? static_cast<Clock&>(fakeClock) : systemClock)
{
    if (options.windowOpen) {
        FreezeTimeAxis(chart);
        StartTimeWindow(chart, clock);
    }
}

CycleEnv CycleWorld::cycleEnv(SerialPort& port, RunGate& gate, CycleHooks hooks, int replyWaitMs)
{
    return CycleEnv{state, with(port), gate, std::move(hooks), replyWaitMs};
}

SessionParts CycleWorld::sessionParts(SerialPort& port, int replyWaitMs)
{
    return SessionParts{state, with(port), {}, replyWaitMs};
}

DiscoveryEnv CycleWorld::discoveryEnv(SerialPort& port)
{
    return DiscoveryEnv{state, with(port), dialogs, [this] { FreezeTimeAxis(chart); }};
}

} // namespace pom::test
