#include "cycle_world.h"

#include <utility>

#include "time_window.h"

namespace pom::test {

CycleWorld::CycleWorld(WorldOptions options)
    : clock(options.fakeClock ? static_cast<Clock&>(fakeClock) : systemClock)
{
    cycle.RunFlag = -1;
    if (options.windowOpen) {
        FreezeTimeAxis(chart);
        StartTimeWindow(chart, clock);
    }
}

CycleEnv CycleWorld::cycleEnv(SerialPort& port, RunGate& gate, CycleHooks hooks, int replyWaitMs)
{
    return CycleEnv{channel, port, log, samples, cycle, controls, chart, clock, formats, gate, std::move(hooks),
                    replyWaitMs};
}

SessionParts CycleWorld::sessionParts(SerialPort& port, int replyWaitMs)
{
    return SessionParts{channel, port, log, samples, cycle, controls, chart, clock, formats, {}, replyWaitMs};
}

DiscoveryEnv CycleWorld::discoveryEnv(SerialPort& port)
{
    return DiscoveryEnv{channel, port, clock, dialogs, controls, log, formats, [this] { FreezeTimeAxis(chart); }};
}

} // namespace pom::test
