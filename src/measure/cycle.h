#pragma once
// The measurement cycle: the worker's loop of query, reply wait, read,
// log, display, plot, alarm and interval wait.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "channel.h"
#include "chart.h"
#include "collaborators.h"
#include "controls.h"
#include "cycle_state.h"
#include "discovery.h"
#include "datetime.h"
#include "field_memory.h"
#include "log_file.h"
#include "regional.h"
#include "run_gate.h"
#include "samples.h"
#include "serial_port.h"
#include "silence.h"

namespace pom {

constexpr int ReplyWaitMs = 1950;

// What one cycle saw, for the events judged from it.
struct CycleObservation {
    bool replied = false;
    std::optional<double> number;  // none when no reply or the text is no number
    std::string text;              // the value as read, UTF-8
    bool alarmOn = false;
    std::string upperText;         // the threshold fields as they are
    std::string lowerText;
    DateTime readAt = 0.0;
    std::int64_t steadyMs = 0;
};

struct CycleHooks {
    // The no-reply signal.
    std::function<void()> beep;
    // The log could not be opened, written or closed. The worker holds at its
    // next checkpoint (the caller pauses the gate) and writes the line on resume.
    std::function<void(const std::string& message)> logFailed;
    // A measurement line is in the log, as written there (without CR LF).
    // Called outside the log section, so a slow reader never holds a stop.
    std::function<void(const std::string& line)> logged = {};
    // After each cycle's reply, or its lack; outside the log section, after
    // the line is down, unless observeWithDisplay.
    std::function<void(const CycleObservation& seen)> observed = {};
    // The observation goes with the sample's display steps, before shown:
    // where both reach the window as one task, it wakes once a sample.
    bool observeWithDisplay = false;
    // The sample's display steps are made: where they are gathered, they go
    // to the window now, before the line is forced to disk.
    std::function<void()> shown = {};
};

// The recorder's state as recording uses it: the channel and log that
// discovery set up, the samples and the cycle's own fields.
struct RecordingState : DiscoveryState, SampleState, CycleState {};

struct CycleEnv {
    RecordingState& state;
    Collaborators with;  // controls and chart cross to the UI thread in the program
    RunGate& gate;
    CycleHooks hooks;
    int replyWaitMs = ReplyWaitMs;
    FieldMemory memory{};
    SilenceWatch silence{};
};

// Runs cycles for as long as the gate lets it.
void MeasurementLoop(CycleEnv& env);

// One cycle, from the query to the end of its interval wait; false when
// the gate says the worker must end.
bool MeasurementCycle(CycleEnv& env);

} // namespace pom
