// A thousand random pauses and resumes, then an exit, against the simulator
// on a real pseudo-terminal. Run under ThreadSanitizer by ./test.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "chart_model.h"
#include "cycle_world.h"
#include "fakes.h"
#include "log_reader.h"
#include "recording_session.h"
#include "serial_posix.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace pom {
namespace {

// Keeps only the raw lines from readLog, each still ending in CR. The test compares their number
// and their first field.
std::vector<std::string> logLines(const std::string& name)
{
    return test::readLog(name).lines;
}

class PauseStress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is prepared before the simulator starts, so the session writes into an existing
        // default log.
        CreateDefaultLog(log);
        // The constructor returns only after the simulator reports ready, so the link under
        // m_links exists before the port is opened on it.
        sim = std::make_unique<test::SimProcess>(POM_THERMO_SIM, m_links.path(),
                                                 std::vector<std::string>{"--delay-ms", "1", "--ramp", "20:0.1"});
        port = makePosixSerialPort(m_links.path());
        // ASSERT here stops the test before its body if port 7 cannot be opened.
        ASSERT_TRUE(OpenPort(m_world.channel, *port, 7));
    }

    test::WorkingTempDir m_work;
    test::TempDir m_links;
    std::unique_ptr<test::SimProcess> sim;
    std::unique_ptr<SerialPort> port;
    test::CycleWorld m_world;
    test::FakeControls& controls = m_world.controls;
    LogState& log = m_world.log;
    SampleState& samples = m_world.samples;
    ChartModel& chart = m_world.chart;
};

TEST_F(PauseStress, NothingIsLoggedWhilePausedAndNoLineIsLostOrRepeated)
{
    controls.setChecked(Ctl::CheckBox1, true);
    controls.setChecked(Ctl::CheckBox3, true);
    auto session = std::make_unique<RecordingSession>(m_world.sessionParts(*port, 15));
    // Runs the session's loop for ms milliseconds. The condition never holds, so only the time
    // limit ends each call.
    const auto serve = [&](int ms) { session->serveUntil([] { return false; }, ms); };
    session->start();

    // A fixed seed gives the same sequence of run and pause lengths on every run, so a failure can
    // be repeated.
    std::mt19937 random(12345);
    // Both bounds are inclusive. A draw of 0 pauses right after a resume, or resumes right after
    // the pause settles.
    std::uniform_int_distribution<int> running(0, 12), paused(0, 4);
    int loggedWhilePaused = 0;
    for (int i = 0; i < 1000; ++i) {
        serve(running(random));
        session->pause();
        // Settled: the worker has put down the line it had in hand.
        session->serveUntil([&] { return session->state() == SessionState::Paused; }, 60000);
        // Taken only after the state reads Paused, so a line the worker was already writing is not
        // counted as logged while paused.
        const auto atPause = logLines(log.LogFileName).size();
        serve(paused(random));
        if (logLines(log.LogFileName).size() != atPause)
            ++loggedWhilePaused;
        session->resume();
    }
    // The last resume gets 50 ms to log more lines before stopping.
    serve(50);
    session->stop();
    const auto lines = logLines(log.LogFileName);
    session.reset();

    EXPECT_EQ(loggedWhilePaused, 0);
    ASSERT_GT(lines.size(), 20u);
    // Sample count, chart points and log lines must all agree: no reading is dropped or counted
    // twice in one place only.
    EXPECT_EQ(static_cast<std::size_t>(samples.SampleCount), lines.size());
    EXPECT_EQ(chart.pointCount(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].substr(0, lines[i].find('\t')), std::to_string(i + 1)) << "line " << i;
}

} // namespace
} // namespace pom
