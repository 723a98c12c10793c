#pragma once
// The recorder's state and the stand-ins for its window that a cycle, a
// recording session or discovery works on. Tests build CycleEnv, SessionParts
// and DiscoveryEnv only here, so that a change to them is made in one place.
#include "chart_model.h"
#include "cycle.h"
#include "cycle_state.h"
#include "datetime.h"
#include "discovery.h"
#include "fakes.h"
#include "log_file.h"
#include "recording_session.h"
#include "regional.h"
#include "samples.h"

namespace pom::test {

struct WorldOptions {
    // A FakeClock at 2026-12-11 12:00:00 instead of the system's clock.
    bool fakeClock = false;
    // The time axis frozen and the chart's first time window open, as a
    // start of measuring leaves them; false leaves the chart as made.
    bool windowOpen = true;
};

class CycleWorld {
public:
    explicit CycleWorld(WorldOptions options = {});
    CycleWorld(const CycleWorld&) = delete;
    CycleWorld& operator=(const CycleWorld&) = delete;

    CycleEnv cycleEnv(SerialPort& port, RunGate& gate, CycleHooks hooks = {}, int replyWaitMs = ReplyWaitMs);
    SessionParts sessionParts(SerialPort& port, int replyWaitMs = ReplyWaitMs);
    // Discovery that freezes this chart's time axis, as the window's does.
    DiscoveryEnv discoveryEnv(SerialPort& port);

    RecordingState state;
    // Its slices, by the names the tests use.
    ChannelState& channel = state;
    LogState& log = state;
    SampleState& samples = state;
    CycleState& cycle = state;
    FakeControls controls;
    FakeDialogs dialogs;
    ChartModel chart;
    FakeClock fakeClock;
    SystemClock systemClock;
    Clock& clock;  // one of the two above
    RegionalFormats formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");

private:
    Collaborators with(SerialPort& port) { return {port, controls, chart, clock, formats}; }
};

} // namespace pom::test
