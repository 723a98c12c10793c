// pomiarownik-rec's events from the simulator's replies: zdarzenia.txt and
// the operator's command, for a value hovering at the upper threshold and
// for a thermometer that falls silent.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "event_course.h"
#include "rec_process.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace pom::test {
namespace {

using namespace std::chrono_literals;

// Upper threshold 25, lower 22, the alarm on, no wait between cycles.
const std::string Settings =
    "TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny\r\n"
    "25\r\n22\r\n1\r\nauto\r\nblank\r\n255\r\n100\r\n0\r\n0\r\n";

// Event and value of each zdarzenia.txt line; its time and log name checked.
std::vector<std::string> recorded(const std::string& path)
{
    // Each zdarzenia.txt line is split at its first and last tab, and the text between them is
    // kept. For "time\tsilent\t\tzrx1.txt" that gives "silent\t", which is the event, a tab and an
    // empty value.
    std::vector<std::string> events;
    for (const std::string& line : linesOf(readBytes(path))) {
        const auto first = line.find('\t'), last = line.rfind('\t');
        EXPECT_EQ(line.substr(last + 1), "zrx1.txt") << line;
        // Only position 19 is checked, so the field before it must always be exactly 19 characters
        // wide.
        EXPECT_EQ(line[19] == '+' || line[19] == '-', true) << line;  // the UTC offset
        events.push_back(line.substr(first + 1, last - first - 1));
    }
    return events;
}

class RecEvents : public ::testing::Test {
protected:
    // The simulator starts first so its link is in the ports folder before the recorder looks.
    // Both settings files are written before the recorder is launched.
    void start(const std::vector<std::string>& course, const std::string& conf = HoveringConf)
    {
        const std::string links = m_data.path() + "/pomiarownik/ports";
        std::filesystem::create_directories(links);
        // The same port number must go to the simulator here and to the recorder below.
        std::vector<std::string> options{"--port", "7"};
        options.insert(options.end(), course.begin(), course.end());
        m_sim = std::make_unique<SimProcess>(POM_THERMO_SIM, links, options);
        writeBytes(m_dir.file("config.kvt"), Settings);
        writeBytes(m_dir.file("pomiarownik.conf"), conf);
        // XDG_DATA_HOME points the recorder at m_data, where the simulator's link lives. The
        // recorder's working folder is also m_dir, so zdarzenia.txt and ran.txt land there.
        m_rec = std::make_unique<RecProcess>(RecLaunch{{"--dir", m_dir.path(), "--port", "7", "--quiet"},
                                                       m_dir.path(), m_output.path(),
                                                       {"XDG_DATA_HOME=" + m_data.path()}});
    }
    bool waitForEvent(const std::string& event)
    {
        // The tabs on both sides make the match exact, so waiting for "alarm" is not satisfied by
        // a line holding "alarm-end".
        return m_rec->waitFor([&] { return readBytes(m_dir.file("zdarzenia.txt")).find("\t" + event + "\t")
                                           != std::string::npos; },
                              30s);
    }
    std::string ran() const { return readBytes(m_dir.file("ran.txt")); }

    // Members are destroyed in reverse order: the recorder is killed first, then the simulator,
    // then the folders are removed.
    TempDir m_data, m_dir, m_output;
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<RecProcess> m_rec;
};

TEST_F(RecEvents, AValueHoveringAtTheThresholdIsOneAlarmAndOneEnd)
{
    std::string values;
    for (const std::string& value : HoveringValues)
        values += value + ",";
    // The two trailing 24.5 values keep the course going after the hovering values.
    start({"--values", values + "24.5,24.5"});
    ASSERT_TRUE(waitForEvent("alarm-end")) << m_rec->err();
    // Three more cycles at 24.5 judged, then stopped.
    ASSERT_TRUE(m_rec->waitFor([&] { return measurementLines(m_dir.file("zrx1.txt")).size() >= 8; }, 30s));
    // SIGTERM must end the recorder with status 0 within 12 s. Only then are both files complete
    // for comparison.
    m_rec->signal(SIGTERM);
    ASSERT_EQ(m_rec->waitExit(12s), 0) << m_rec->err();
    EXPECT_EQ(recorded(m_dir.file("zdarzenia.txt")), HoveringEvents);
    EXPECT_EQ(ran(), HoveringRan);
}

TEST_F(RecEvents, SilenceAndItsEndAreRecorded)
{
    // With 23.5 between the lower 22 and the upper 25, no threshold event appears. Only start,
    // silent, readings-back and stop are written.
    start({"--constant", "23.5"});
    ASSERT_TRUE(waitForEvent("start")) << m_rec->err();
    ASSERT_TRUE(m_sim->command("silent").starts_with("ok"));
    ASSERT_TRUE(waitForEvent("silent")) << m_rec->err();
    ASSERT_TRUE(m_sim->command("normal").starts_with("ok"));
    ASSERT_TRUE(waitForEvent("readings-back")) << m_rec->err();
    m_rec->signal(SIGTERM);
    ASSERT_EQ(m_rec->waitExit(12s), 0) << m_rec->err();
    const auto events = recorded(m_dir.file("zdarzenia.txt"));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1], "silent\t");
    // The value of readings-back varies, so only its first 14 characters, "readings-back" and its
    // tab, are compared.
    EXPECT_EQ(events[2].substr(0, 14), "readings-back\t");
    // ran.txt holds event|value|25|22|KVT-4xx per event. Here the tab of events[2] becomes a pipe:
    // substr(0, 13) is the event and substr(14) its value.
    EXPECT_EQ(ran(), "start||25|22|KVT-4xx\nsilent||25|22|KVT-4xx\n" + events[2].substr(0, 13) + "|"
                         + events[2].substr(14) + "|25|22|KVT-4xx\nstop||25|22|KVT-4xx\n");
}

TEST_F(RecEvents, AFailingCommandIsRecordedAndSaidAndRecordingGoesOn)
{
    // The command exits with code 4. The event is recorded and said on stderr, and recording
    // carries on.
    start({"--constant", "23.5"}, "command = exit 4\n");
    ASSERT_TRUE(waitForEvent("command-failed")) << m_rec->err();
    // Two measurement lines after the failure show that recording went on.
    ASSERT_TRUE(m_rec->waitFor([&] { return measurementLines(m_dir.file("zrx1.txt")).size() >= 2; }, 30s));
    m_rec->signal(SIGTERM);
    ASSERT_EQ(m_rec->waitExit(12s), 0) << m_rec->err();
    const auto events = recorded(m_dir.file("zdarzenia.txt"));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "start\t");
    // The value names the event whose command failed and that command's exit code.
    EXPECT_EQ(events[1], "command-failed\tstart: kod 4");
    EXPECT_NE(m_rec->err().find("Polecenie dla zdarzenia start: kod 4"), std::string::npos) << m_rec->err();
}

} // namespace
} // namespace pom::test
