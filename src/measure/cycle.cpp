#include "cycle.h"

#include "alarm.h"
#include "convert.h"
#include "cp1250.h"
#include "errors.h"
#include "interval.h"
#include "log_append.h"
#include "number_text.h"
#include "reply.h"
#include "time_window.h"

namespace pom {

namespace {

// No reply: beep, forget the buffer and query again at once.
void NoReply(CycleEnv& e)
{
    if (e.hooks.beep)
        e.hooks.beep();
    e.state.RxBuffer.fill(0);
    NoteNoReply(e.silence, e.with.chart, e.state.StartTime, e.with.formats);
    if (e.hooks.observed)
        e.hooks.observed(
            CycleObservation{false, std::nullopt, {}, false, {}, {}, e.with.clock.now(), e.with.clock.steadyMs()});
    if (e.hooks.shown)
        e.hooks.shown();
}

// An interval field that does not convert keeps its last value.
void RecomputeInterval(CycleEnv& e)
{
    try {
        StoreIntervalPart(e.state, &CycleState::IntervalMinutesMs,
                          IntervalFieldMs(e.with.controls.text(Ctl::Edit1), MinutesFactor));
    } catch (const ConvertError&) {
    }
    try {
        StoreIntervalPart(e.state, &CycleState::IntervalSecondsMs,
                          IntervalFieldMs(e.with.controls.text(Ctl::Edit2), SecondsFactor));
    } catch (const ConvertError&) {
    }
}

// The chart and alarm steps must not end recording: a refused axis range or
// a field gone bad costs this sample its display step, never the log line.
template <typename F>
void Tolerate(F&& step)
{
    try {
        step();
    } catch (const Error&) {
    }
}

// The alarm fields are read after the reading's own alarm step, as it saw them.
void Observe(CycleEnv& e, std::optional<double> number, const std::string& text, DateTime readAt)
{
    if (!e.hooks.observed)
        return;
    CycleObservation seen{true, number, text, false, {}, {}, readAt, e.with.clock.steadyMs()};
    Tolerate([&] {
        seen.alarmOn = e.with.controls.checked(Ctl::CheckBox3);
        seen.upperText = e.with.controls.text(Ctl::Edit4);
        seen.lowerText = e.with.controls.text(Ctl::Edit5);
    });
    e.hooks.observed(seen);
}

// After a log failure: report, hold like a pause, and on resume write the
// held line before anything else, for as long as it takes.
bool HoldUntilLogged(CycleEnv& e, LogAppend& line)
{
    while (line.failed()) {
        if (e.hooks.logFailed)
            e.hooks.logFailed(line.error());
        if (!e.gate.checkpoint())
            return false;
        line.retry(e.with.clock.now(), e.with.formats);
    }
    return true;
}

} // namespace

// One sample, in the order that matters: the log is opened before the reply
// is touched, the count and time window move before the line is written, the
// display follows the line's write, and the line is down (closed and forced
// to disk) before the log's readers hear of it.
bool MeasurementCycle(CycleEnv& e)
{
    ChannelState& ch = e.state;
    // Query, then give the thermometer its reply time; a stop or pause is
    // heard during that wait.
    copyText(ch.TxBuffer, QueryCommand);
    const bool sent = SendCommand(ch, e.with.port) == 0;
    if (!e.gate.wait(e.replyWaitMs))
        return false;
    if (!sent || ReadAvailable(ch, e.with.port, ch.PortHandle, BufferSize) == 0) {
        NoReply(e);
        return true;
    }
    if (!e.gate.enterLogSection())
        return false;
    LogAppend line(e.state);
    line.open();
    KeepOnlyThisReply(ch);
    NormaliseReply(ch);
    const std::string value = ValueText(ch.RxBuffer);
    const std::string valueUtf8 = cp1250ToUtf8(value);
    // A text that is not wholly a number, or a short reply that does not
    // fill the layout, is logged and shown as it came, but gives the chart
    // and the alarm no made-up value.
    const std::optional<double> number = FullReading(value);
    if (number)
        e.state.Temperature = *number;
    ++e.state.SampleCount;
    Tolerate([&] { UpdateTimeWindow(e.with.chart, e.with.controls, e.with.clock, e.state.StartTime, e.memory); });
    const DateTime readAt = e.with.clock.now();
    line.write(LogLineText(e.state.SampleCount, readAt, ch.RxBuffer, e.with.formats));
    e.with.controls.setText(Ctl::Edit3, valueUtf8);
    NoteReply(e.silence, e.with.controls, e.with.chart, readAt, e.with.formats);
    if (number) {
        Tolerate([&] { PlotSample(e.with.chart, e.with.controls, e.with.clock, e.state.Temperature); });
        Tolerate([&] { EvaluateAlarm(e.with.controls, e.state.Temperature, e.memory); });
    }
    if (e.hooks.observeWithDisplay)
        Observe(e, number, valueUtf8, readAt);
    if (e.hooks.shown)
        e.hooks.shown();
    line.close();
    e.gate.leaveLogSection();
    if (!HoldUntilLogged(e, line))
        return false;
    if (e.hooks.logged)
        e.hooks.logged(line.line());
    if (!e.hooks.observeWithDisplay)
        Observe(e, number, valueUtf8, readAt);
    // The wait takes the interval fields as they are now, and follows them
    // while it runs.
    RecomputeInterval(e);
    return e.gate.waitFollowing([&e] { return LoadInterval(e.state, &CycleState::IntervalWait); });
}

void MeasurementLoop(CycleEnv& e)
{
    while (e.gate.checkpoint() && MeasurementCycle(e)) {
    }
}

} // namespace pom
