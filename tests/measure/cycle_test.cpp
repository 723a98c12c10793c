// The measurement cycle on a fake port, a fake clock and fake controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "chart_model.h"
#include "cycle.h"
#include "convert.h"
#include "cycle_world.h"
#include "fakes.h"
#include "interval.h"
#include "log_reader.h"
#include "temp_dir.h"

namespace pom {
namespace {

namespace fs = std::filesystem;

class Cycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDefaultLog(log);
        cycle.StartTime = clock.now();
    }
    // A thermometer on port 1, opened as discovery leaves it.
    void connect(test::FakeSerialPort::Responder responder)
    {
        port.add(1, std::move(responder));
        ASSERT_TRUE(OpenPort(ch, port, 1));
    }
    void run(int cycles)
    {
        test::FakeGate gate(clock, cycles);
        gate.trace = trace;
        gate.duringWait = duringWait;
        CycleEnv env = m_world.cycleEnv(port, gate, CycleHooks{[this] { dialogs.beep(); }, logFailed});
        MeasurementLoop(env);
    }
    std::vector<std::string> logLines() { return test::readLog(log.LogFileName).lines; }
    std::string valueOfLine(std::size_t i) { return logLines().at(i).substr(logLines().at(i).rfind('\t') + 1); }

private:
    test::WorkingTempDir m_dir;
    test::CycleWorld m_world{{.fakeClock = true}};

protected:
    ChannelState& ch = m_world.channel;
    test::FakeSerialPort port;
    test::FakeClock& clock = m_world.fakeClock;  // 2026-12-11 12:00:00
    test::FakeDialogs& dialogs = m_world.dialogs;
    test::FakeControls& controls = m_world.controls;
    LogState& log = m_world.log;
    SampleState& samples = m_world.samples;
    CycleState& cycle = m_world.cycle;
    ChartModel& chart = m_world.chart;
    test::Trace* trace = nullptr;
    std::function<void(const std::string&)> logFailed;
    std::function<void(std::int64_t)> duringWait;
};

TEST_F(Cycle, OneCycleTouchesPortLogDisplayChartAndAlarmInItsOrder)
{
    test::Trace t;
    trace = &t;
    port.trace = controls.trace = &t;
    controls.setChecked(Ctl::CheckBox1, true);
    controls.setChecked(Ctl::CheckBox3, true);
    bool logOpenAtDisplay = false;
    controls.onChange = [&](Ctl c) {
        if (c == Ctl::Edit3)
            logOpenAtDisplay = log.LogFile.isOpen();
    };
    connect(test::answer("+0023.5\r"));
    t.events.clear();
    run(1);

    const std::vector<std::string> expected{
        "send 01t?\r", "wait 1950", "read", "text +0023.5",
        "colours 12632256", "hide", "wait 0"};
    EXPECT_EQ(t.events, expected);
    EXPECT_TRUE(logOpenAtDisplay);
    EXPECT_FALSE(log.LogFile.isOpen());
    EXPECT_EQ(samples.SampleCount, 1);
    EXPECT_DOUBLE_EQ(samples.Temperature, 23.5);
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "1\t12:00:01\t+0023.5\r");  // after the 1950 ms reply wait
    EXPECT_EQ(chart.pointCount(), 1u);
}

TEST_F(Cycle, NoReplyBeepsClearsTheBufferAndQueriesAgainAtOnce)
{
    test::Trace t;
    trace = &t;
    port.trace = &t;
    connect({});
    ch.RxBuffer.fill('9');
    controls.setText(Ctl::Edit2, "30");
    t.events.clear();
    run(2);
    const std::vector<std::string> expected{"send 01t?\r", "wait 1950", "send 01t?\r", "wait 1950"};
    EXPECT_EQ(t.events, expected);  // no interval wait, no read
    EXPECT_EQ(dialogs.beeps, 2);
    EXPECT_EQ(ch.RxBuffer, Buffer65{});
    EXPECT_EQ(samples.SampleCount, 0);
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(controls.text(Ctl::Edit3), "");
}

// A reply shorter than its model's layout, after a whole one: its value is
// its own bytes only, never the earlier reply's nor its line end; it is
// logged and shown so, and, filling no layout, neither plotted nor judged.
struct ShortReply {
    const char* model;
    const char* reply;  // the thermometer at 45.6 °C
    const char* value;
    bool reading;
};

// Names the case by its model and bytes in test output.
void PrintTo(const ShortReply& c, std::ostream* out)
{
    *out << c.model << " '" << c.value << "'";
}

class ShortReplies : public Cycle, public ::testing::WithParamInterface<ShortReply> {};

TEST_P(ShortReplies, AreTheirOwnBytesOnlyAndNoReading)
{
    const ShortReply& c = GetParam();
    const std::string model = c.model;
    // The model's whole reply at -7.1 °C comes first, so any byte of it that
    // reached the value would show.
    const std::string before = model == "KVT-4xx" ? "-0007.1\r" : model == "P-410" ? "1-0007.1\r" : "-00071\r";
    int query = 0;
    connect([&](const std::vector<std::uint8_t>&) {
        const std::string reply = ++query == 1 ? before : c.reply;
        return std::vector<std::uint8_t>(reply.begin(), reply.end());
    });
    ch.DropLeadingChar = model == "P-410" ? -1 : 0;
    ch.InsertDecimalPoint = model == "P-400" ? -1 : 0;
    controls.setChecked(Ctl::CheckBox1, true);
    controls.setChecked(Ctl::CheckBox3, true);  // 25 and 22: -7.1 is blue, 45.6 red
    run(2);

    ASSERT_EQ(logLines().size(), 2u);
    EXPECT_EQ(valueOfLine(0), "-0007.1\r");
    EXPECT_EQ(valueOfLine(1), std::string(c.value) + "\r");  // the line's own CR LF only
    EXPECT_EQ(controls.text(Ctl::Edit3), c.value);
    EXPECT_EQ(samples.SampleCount, 2);
    EXPECT_EQ(chart.pointCount(), c.reading ? 2u : 1u);
    EXPECT_DOUBLE_EQ(samples.Temperature, c.reading ? 45.6 : -7.1);
    EXPECT_EQ(controls.background(Ctl::Edit3), c.reading ? colours::Red : colours::Blue);
}

INSTANTIATE_TEST_SUITE_P(ByModelAndLength, ShortReplies, ::testing::Values(
    ShortReply{"KVT-4xx", "\r", "", false},
    ShortReply{"KVT-4xx", "+", "+", false},
    ShortReply{"KVT-4xx", "+1\r", "+1", false},
    ShortReply{"KVT-4xx", "+00", "+00", false},
    ShortReply{"KVT-4xx", "+0045.", "+0045.", false},
    ShortReply{"KVT-4xx", "+0045.6", "+0045.6", true},
    ShortReply{"KVT-4xx", "+0045.6\r", "+0045.6", true},
    ShortReply{"P-410", "1", "", false},
    ShortReply{"P-410", "1+0", "+0", false},
    ShortReply{"P-410", "1+0045.\r", "+0045.", false},
    ShortReply{"P-410", "1+0045.6", "+0045.6", true},
    ShortReply{"P-410", "1+0045.6\r", "+0045.6", true},
    ShortReply{"P-400", "+", "+", false},
    ShortReply{"P-400", "+004", "+004", false},
    ShortReply{"P-400", "+0045\r", "+0045", false},  // no point is made up
    ShortReply{"P-400", "+00456", "+0045.6", true},
    ShortReply{"P-400", "+00456\r", "+0045.6", true}),
    [](const auto& shortReply) {
        const std::string reply = shortReply.param.reply;
        std::string name;
        for (const char c : std::string(shortReply.param.model))
            if (std::isalnum(static_cast<unsigned char>(c)))
                name += c;
        return name + "_" + std::to_string(reply.size()) + "bytes" + (reply.ends_with('\r') ? "_cr" : "");
    });

TEST_F(Cycle, ANulAmongTheFirstSevenBytesEndsTheValue)
{
    const std::string reply("+00\0" "23.5\r", 8);
    connect(test::answer(reply));
    run(1);
    EXPECT_EQ(valueOfLine(0), "+00\r");
    EXPECT_DOUBLE_EQ(samples.Temperature, 0.0);
}

TEST_F(Cycle, MoreThan65BytesAreReadAcrossTwoCycles)
{
    int query = 0;
    connect([&](const std::vector<std::uint8_t>&) {
        std::string reply = ++query == 1 ? "+0021.0" + std::string(58, 'x') + "+0022.0" + std::string(8, 'y')
                                         : "+0023.5\r";
        return std::vector<std::uint8_t>(reply.begin(), reply.end());
    });
    run(2);
    EXPECT_EQ(valueOfLine(0), "+0021.0\r");
    EXPECT_EQ(valueOfLine(1), "+0022.0\r");  // the 15 left over come first
}

// A reply that is not a number as a whole is logged and shown as it came,
// but the chart and the alarm keep what the last reading gave them.
TEST_F(Cycle, AValueTextThatIsNotANumberIsLoggedAndShownButNotPlottedOrJudged)
{
    for (const std::string garbage : {"x?!zz!!", "+023.5x", "+0023,5", "       "}) {
        SCOPED_TRACE("'" + garbage + "'");
        ch = ChannelState{};
        port = test::FakeSerialPort{};
        chart.clearPoints();
        samples = SampleState{};
        controls.setChecked(Ctl::CheckBox1, true);
        controls.setChecked(Ctl::CheckBox3, true);  // 25 and 22
        int query = 0;
        connect([&](const std::vector<std::uint8_t>&) {
            const std::string reply = ++query == 1 ? "+0025.0\r" : garbage + "\r";
            return std::vector<std::uint8_t>(reply.begin(), reply.end());
        });
        run(2);
        EXPECT_EQ(valueOfLine(logLines().size() - 1), garbage + "\r");
        EXPECT_EQ(controls.text(Ctl::Edit3), garbage);
        EXPECT_EQ(samples.SampleCount, 2);
        EXPECT_EQ(chart.pointCount(), 1u);
        EXPECT_DOUBLE_EQ(samples.Temperature, 25.0);
        EXPECT_EQ(controls.background(Ctl::Edit3), colours::Red);
        EXPECT_TRUE(controls.visible(Ctl::Label6));
    }
}

// R: the thermometer answers that cycle; '.': it is silent.
struct SilenceCase {
    const char* replies;
    std::vector<std::string> notes;  // the chart's note each time it changed
    const char* readingTip;
};

// Names the case by its replies instead of its bytes.
void PrintTo(const SilenceCase& c, std::ostream* out)
{
    *out << c.replies;
}

class Silence : public Cycle, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(Silence, TwoCyclesWithoutReplySayOnTheChartSinceWhenNothingWasRead)
{
    const std::string pattern = GetParam().replies;
    std::size_t query = 0;
    connect([&](const std::vector<std::uint8_t>&) {
        const std::string reply = pattern.at(query++) == 'R' ? "+0023.5\r" : "";
        return std::vector<std::uint8_t>(reply.begin(), reply.end());
    });
    std::vector<std::string> notes;
    chart.setChangeListener([&] {
        if (notes.empty() ? !chart.noReadingNote().empty() : chart.noReadingNote() != notes.back())
            notes.push_back(chart.noReadingNote());
    });
    run(static_cast<int>(pattern.size()));
    EXPECT_EQ(notes, GetParam().notes);
    EXPECT_EQ(controls.toolTip(Ctl::Edit3), GetParam().readingTip);
    // Silence is neither logged nor shown in the reading field.
    const auto replies = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), 'R'));
    EXPECT_EQ(logLines().size(), replies);
    EXPECT_EQ(controls.text(Ctl::Edit3), replies ? "+0023.5" : "");
}

// Cycles with a reply take 1950 ms, so replies are read at 12:00:01, :03, :05 ...
INSTANTIATE_TEST_SUITE_P(Table, Silence, ::testing::Values(
    SilenceCase{".", {}, ""},
    SilenceCase{"..", {"Brak odczytu od 12:00:00"}, ""},  // since measuring started
    SilenceCase{"R.", {}, "Odczyt z godziny 12:00:01"},
    SilenceCase{"R...R", {"Brak odczytu od 12:00:01", ""}, "Odczyt z godziny 12:00:09"},
    SilenceCase{"R.R..", {"Brak odczytu od 12:00:05"}, "Odczyt z godziny 12:00:05"},
    SilenceCase{"R..R..", {"Brak odczytu od 12:00:01", "", "Brak odczytu od 12:00:07"},
                "Odczyt z godziny 12:00:07"}));

struct IntervalCase {
    const char* minutes;
    const char* seconds;
    int wait;
};

class Interval : public Cycle, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(Interval, IsRecomputedFromTheFieldsBeforeEachWait)
{
    test::Trace t;
    trace = &t;
    controls.setText(Ctl::Edit1, GetParam().minutes);
    controls.setText(Ctl::Edit2, GetParam().seconds);
    connect(test::answer("+0023.5\r"));
    run(1);
    EXPECT_EQ(t.events.back(), "wait " + std::to_string(GetParam().wait));
    EXPECT_EQ(cycle.IntervalWait, GetParam().wait);
}

INSTANTIATE_TEST_SUITE_P(Table, Interval, ::testing::Values(
    IntervalCase{"0", "0", 0},
    IntervalCase{"0", "2", 0},       // 2000 is not above 2000
    IntervalCase{"0", "3", 1000},
    IntervalCase{"1", "0", 58000},
    IntervalCase{"", "5", 3000},     // empty is 0 without a conversion
    IntervalCase{"00", "3", 1000},
    IntervalCase{" 5", "0", 298000},
    IntervalCase{"-1", "0", 0},
    IntervalCase{"abc", "4", 2000},  // a typo keeps the last value (0 here)
    IntervalCase{"$A", "0", 598000}));

// The interval fields changed while the wait runs, as their handlers store
// them: the wait ends at the new length from its start, or at once when that
// has passed already; a field that does not convert changes nothing.
struct FollowCase {
    const char* seconds;
    const char* typedAt20s;
    std::int64_t waitedMs;
};

class IntervalFollow : public Cycle, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(IntervalFollow, TheWaitInProgressFollowsTheFields)
{
    controls.setText(Ctl::Edit2, GetParam().seconds);
    std::int64_t waitStart = -1;
    duringWait = [&](std::int64_t elapsedMs) {
        if (elapsedMs == 0)
            waitStart = clock.steadyMs();
        if (elapsedMs != 20000)
            return;
        const std::string typed = GetParam().typedAt20s;
        controls.setText(Ctl::Edit2, typed);
        try {
            StoreIntervalPart(cycle, &CycleState::IntervalSecondsMs, IntervalFieldMs(typed, SecondsFactor));
        } catch (const ConvertError&) {
        }
    };
    connect(test::answer("+0023.5\r"));
    run(1);
    ASSERT_GE(waitStart, 0);
    EXPECT_EQ(clock.steadyMs() - waitStart, GetParam().waitedMs);
}

INSTANTIATE_TEST_SUITE_P(Table, IntervalFollow, ::testing::Values(
    FollowCase{"60", "30", 28000},     // shortened, its new end still ahead
    FollowCase{"60", "10", 20000},     // shortened below the time waited: ends at once
    FollowCase{"60", "0", 20000},
    FollowCase{"30", "90", 88000},     // lengthened
    FollowCase{"60", "6x", 58000}));   // a typo keeps the last valid value

TEST_F(Cycle, ALogThatCannotBeOpenedHoldsTheLineAndWritesItOnResume)
{
    connect(test::answer("+0023.5\r"));
    run(1);
    fs::remove(log.LogFileName);
    std::vector<std::string> reported;
    logFailed = [&](const std::string& message) {
        reported.push_back(message);
        std::ofstream(log.LogFileName, std::ios::app);  // the operator mends it
    };
    run(2);  // the second checkpoint is the resume
    EXPECT_EQ(reported, std::vector<std::string>{"File not found"});
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].substr(0, 2), "2\t");
    EXPECT_EQ(controls.text(Ctl::Edit3), "+0023.5");  // display and chart went on
    EXPECT_EQ(chart.pointCount(), 0u);               // plotting is off
}

// Edit3 is written between the line and the close, so deleting or replacing
// the log there is another program acting while the log is open.
TEST_F(Cycle, ALogDeletedOrReplacedWhileOpenHoldsTheLineAndCutsNoOtherFile)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows refuses to delete a file we hold open (text_file_test)";
#endif
    connect(test::answer("+0023.5\r"));
    run(1);
    const std::string theirs = "another program's file, longer than our one line\r\n";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        controls.setText(Ctl::Edit3, "");  // so that the cycle's value is a change
        controls.onChange = [&](Ctl c) {
            if (c != Ctl::Edit3)
                return;
            fs::remove(log.LogFileName);
            if (replaced)
                std::ofstream(log.LogFileName, std::ios::binary) << theirs;
            controls.onChange = nullptr;
        };
        std::vector<std::string> reported;
        logFailed = [&](const std::string& message) {
            reported.push_back(message);
            if (!replaced)
                std::ofstream(log.LogFileName, std::ios::app);  // the operator mends it
            EXPECT_EQ(logLines().size(), replaced ? 1u : 0u);   // nothing cut, nothing added
        };
        const int held = samples.SampleCount + 1;
        run(2);  // the second checkpoint is the resume
        EXPECT_EQ(reported, std::vector<std::string>{"File not found"});
        const auto lines = logLines();
        ASSERT_EQ(lines.size(), replaced ? 2u : 1u);
        if (replaced) {
            EXPECT_EQ(lines[0] + "\n", theirs);
        }
        EXPECT_EQ(lines.back().substr(0, 2), std::to_string(held) + "\t");
    }
}

TEST_F(Cycle, AnExitWhileHeldForTheLogEndsTheLoop)
{
    connect(test::answer("+0023.5\r"));
    fs::remove(log.LogFileName);
    int reports = 0;
    logFailed = [&](const std::string&) { ++reports; };
    run(1);  // the one checkpoint is used by the loop; the hold then ends it
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(samples.SampleCount, 1);
}

} // namespace
} // namespace pom
