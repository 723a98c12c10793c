// The hub between a session and the record: what each state change and
// cycle puts into zdarzenia.txt, whichever front end drives it.
#include <gtest/gtest.h>

#include <sstream>

#include "event_hub.h"
#include "temp_dir.h"

namespace pom {
namespace {

class EventHubTest : public ::testing::Test {
protected:
    // Fixed log name, device, port and wall clock for the record's times. The record folder is the
    // temporary directory, and whatever the hub says is collected into said. The nullptr and {}
    // parts are left empty.
    EventHubParts parts(EventConf conf = {})
    {
        return {conf, dir.path(), [] { return std::string("zrx1.txt"); }, [] { return std::string("TM-1"); },
                [] { return std::string("/dev/ttyUSB0"); }, nullptr, [this](const std::string& m) { said.push_back(m); }, {},
                [] { return std::chrono::system_clock::from_time_t(1781272800); }};
    }
    CycleObservation reading(const std::string& text)
    {
        // Each cycle moves the steady clock 10000 ms and the wall time by the same 10 s, as a
        // fraction of a day. A clock step therefore shows only where a test moves wall on its own.
        steady += 10000;
        wall += 10.0 / 86400.0;
        return {true, std::stod(text), text, true, "25", "10", wall, steady};
    }
    CycleObservation silence()
    {
        // Same clock advance as reading(), but a cycle in which nothing was received.
        steady += 10000;
        wall += 10.0 / 86400.0;
        return {false, std::nullopt, {}, false, {}, {}, wall, steady};
    }
    // Event and value of each line, the time and the log's name checked on the way.
    std::string recorded()
    {
        std::istringstream lines(test::readBytes(dir.file("zdarzenia.txt")));
        std::string line, out;
        while (std::getline(lines, line)) {
            // A line is time, event, value and log name separated by tabs. The text between the
            // first and last tab, event\tvalue, is what gets collected.
            const auto first = line.find('\t'), last = line.rfind('\t');
            EXPECT_EQ(line.substr(last + 1), "zrx1.txt");
            // Only the stamp's length is compared, so any local offset written as +hh:mm or -hh:mm
            // passes.
            EXPECT_EQ(line.substr(0, first).size(), std::string("2026-06-12T14:00:00+00:00").size());
            out += line.substr(first + 1, last - first - 1) + ";";
        }
        return out;
    }

    test::TempDir dir;
    std::vector<std::string> said;
    std::int64_t steady = 0;
    DateTime wall = 46367.5;
};

TEST_F(EventHubTest, ARecordingFromStartToStop)
{
    EventHub hub(parts());
    std::vector<std::string> heard;
    hub.onEvent([&](const Event& e) { heard.push_back(eventName(e.kind)); });
    hub.stateChanged(SessionState::Measuring, "");
    for (const char* value : {"24", "25.5", "26", "26.4", "24.9", "24.7"})
        hub.observed(reading(value));
    // Three cycles without a reply give one silent. The next reading then gives readings-back with
    // its value, 20.
    hub.observed(silence());
    hub.observed(silence());
    hub.observed(silence());
    hub.observed(reading("20"));
    // Moving the wall an hour while the steady clock moves its usual 10000 ms gives clock-step
    // +3600.0 at the next reading.
    wall += 3600.0 / 86400.0;  // the clock set by hand
    hub.observed(reading("20"));
    hub.stateChanged(SessionState::Pausing, "");
    // Pausing followed by Paused is recorded as one pause.
    hub.stateChanged(SessionState::Paused, "");
    hub.stateChanged(SessionState::Measuring, "");
    hub.acknowledged();
    // The thermometer gone: one device-lost however often a retry fails.
    hub.stateChanged(SessionState::Failed, "Port zniknął");
    hub.stateChanged(SessionState::Measuring, "");
    hub.stateChanged(SessionState::Failed, "Port zniknął");
    hub.stateChanged(SessionState::Measuring, "");
    // A log that cannot be written holds the line; retrying it is no resume.
    hub.stateChanged(SessionState::HoldingLine, "Dysk pełny");
    hub.stateChanged(SessionState::Measuring, "");
    hub.observed(reading("21"));
    hub.stateChanged(SessionState::Ended, "");
    EXPECT_EQ(recorded(),
              "start\t;alarm-high\t26.4;alarm-end\t24.7;silent\t;readings-back\t20;clock-step\t+3600.0;pause\t;"
              "resume\t;acknowledged\t;device-lost\tPort zniknął;device-back\t21;stop\t;");
    // Twelve events were heard, one for each recorded line, so listeners get exactly what the
    // record gets.
    EXPECT_EQ(heard.size(), 12u);
    EXPECT_TRUE(said.empty());
}

TEST_F(EventHubTest, ASessionNeverStartedRecordsNothing)
{
    EventHub hub(parts());
    hub.stateChanged(SessionState::Ended, "");
    // Ending without ever reaching Measuring writes no file at all, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("zdarzenia.txt")));
}

TEST_F(EventHubTest, ARecordThatCannotBeWrittenIsSaidOnceAndNothingStops)
{
    auto p = parts();
    // The folder does not exist, so every write fails. The hub still takes every cycle, and the
    // failure is said once, naming zdarzenia.txt.
    p.folder = dir.file("missing");
    EventHub hub(std::move(p));
    hub.stateChanged(SessionState::Measuring, "");
    for (int i = 0; i < 5; ++i)
        hub.observed(reading("30"));
    hub.stateChanged(SessionState::Ended, "");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("zdarzenia.txt"), std::string::npos);
}

} // namespace
} // namespace pom
