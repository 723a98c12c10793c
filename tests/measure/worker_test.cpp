// The recording session's worker against the real gate and UI queue, with
// this test's thread playing the UI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>

#include "cycle_world.h"
#include "fakes.h"
#include "file_io.h"
#include "interval.h"
#include "log_reader.h"
#include "recording_session.h"
#include "temp_dir.h"

namespace pom {
namespace {

using Ms = std::chrono::milliseconds;
using Steady = std::chrono::steady_clock;

class Worker : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDefaultLog(log);
        port.add(1, test::answer("+0023.5\r"));
        OpenPort(ch, port, 1);
        session.onChange([this](SessionState, const std::string& error) {
            if (!error.empty())
                errors.push_back(error);
        });
    }
    void TearDown() override { session.stop(); }
    std::vector<int> counts()
    {
        std::vector<int> found;
        for (const std::string& line : test::readLog(log.LogFileName).lines)
            found.push_back(std::stoi(line.substr(0, line.find('\t'))));
        return found;
    }
    std::size_t lines() { return counts().size(); }
    // Serves the worker for a while, as the event loop would.
    void serve(Ms time) { session.serveUntil([] { return false; }, static_cast<int>(time.count())); }
    bool serveUntil(const std::function<bool()>& done, Ms time)
    {
        return session.serveUntil(done, static_cast<int>(time.count()));
    }
    void pauseAndSettle()
    {
        session.pause();
        ASSERT_TRUE(serveUntil([&] { return session.state() == SessionState::Paused; }, Ms(5000)));
    }
    // As the window's interval handlers do.
    void typeSeconds(const std::string& text)
    {
        controls.setText(Ctl::Edit2, text);
        StoreIntervalPart(cycle, &CycleState::IntervalSecondsMs, IntervalFieldMs(text, SecondsFactor));
        session.intervalChanged();
    }

    // A session of its own, with the port and the state of this one.
    SessionParts parts(int replyWaitMs) { return m_world.sessionParts(port, replyWaitMs); }

private:
    test::WorkingTempDir m_dir;
    test::CycleWorld m_world;

protected:
    ChannelState& ch = m_world.channel;
    test::FakeSerialPort port;
    test::FakeControls& controls = m_world.controls;
    LogState& log = m_world.log;
    SampleState& samples = m_world.samples;
    CycleState& cycle = m_world.cycle;
    RecordingSession session{parts(5)};
    std::vector<std::string> errors;
};

TEST_F(Worker, APauseStopsLoggingUntilResumeAndTheCountGoesOn)
{
    session.start();
    serve(Ms(100));
    pauseAndSettle();
    const std::size_t atPause = lines();
    const std::string shown = controls.text(Ctl::Edit3);
    serve(Ms(150));
    EXPECT_GT(atPause, 0u);
    EXPECT_EQ(lines(), atPause);
    EXPECT_EQ(static_cast<std::size_t>(samples.SampleCount), atPause);
    session.resume();
    serve(Ms(100));
    EXPECT_GT(lines(), atPause);
    EXPECT_EQ(shown, "+0023.5");
}

TEST_F(Worker, StopEndsTheThreadEvenInsideTheLongWaits)
{
    RecordingSession slow(parts(60000));
    slow.start();
    slow.serveUntil([] { return false; }, 20);
    const auto before = Steady::now();
    EXPECT_TRUE(slow.stop());
    EXPECT_LT(Steady::now() - before, Ms(500));
    EXPECT_EQ(slow.state(), SessionState::Ended);
    const int sentBefore = static_cast<int>(port.device(1).written.size());
    slow.serveUntil([] { return false; }, 50);
    EXPECT_EQ(static_cast<int>(port.device(1).written.size()), sentBefore);
}

TEST_F(Worker, StopWhilePausedNeedsNoResume)
{
    session.start();
    serve(Ms(50));
    pauseAndSettle();
    const std::size_t atPause = lines();
    EXPECT_TRUE(session.stop());
    EXPECT_EQ(lines(), atPause);
}

TEST_F(Worker, TimeSpentPausedCountsTowardsTheWaitInProgress)
{
    controls.setText(Ctl::Edit2, "3");  // a 1000 ms interval wait
    session.start();
    serve(Ms(100));
    ASSERT_EQ(lines(), 1u);
    pauseAndSettle();
    serve(Ms(1200));
    session.resume();
    serve(Ms(150));  // the wait is over already: the next sample follows at once
    EXPECT_EQ(lines(), 2u);
}

// The worker meets an error nothing in the cycle handles: it says so, the
// session stands failed, and a resume records on from the next count.
TEST_F(Worker, AWorkerEndedByAnErrorReportsItAndResumesWithTheCountGoingOn)
{
    std::atomic<int> queries{0};
    port.device(1).responder = [&](const std::vector<std::uint8_t>&) -> std::vector<std::uint8_t> {
        if (++queries == 4)
            throw std::runtime_error("Port gone");
        return {'+', '0', '0', '2', '3', '.', '5', '\r'};
    };
    session.start();
    ASSERT_TRUE(serveUntil([&] { return session.state() == SessionState::Failed; }, Ms(5000)));
    EXPECT_EQ(errors, std::vector<std::string>{"Port gone"});
    EXPECT_EQ(counts(), (std::vector<int>{1, 2, 3}));

    session.resume();
    EXPECT_EQ(session.state(), SessionState::Measuring);
    ASSERT_TRUE(serveUntil([&] { return lines() >= 6; }, Ms(5000)));
    pauseAndSettle();
    const auto found = counts();
    for (std::size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], static_cast<int>(i) + 1);
    EXPECT_EQ(errors.size(), 1u);
}

// A port call that never returns: stop gives up on it after its limit,
// with the log closed, and nothing more is logged.
TEST_F(Worker, StopAbandonsAPortCallThatDoesNotReturn)
{
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> queries{0};
    port.device(1).responder = [&, released](const std::vector<std::uint8_t>&) -> std::vector<std::uint8_t> {
        if (++queries == 3)
            released.wait();
        return {'+', '0', '0', '2', '3', '.', '5', '\r'};
    };
    SessionParts limited = parts(5);
    limited.stopTimeoutMs = 300;
    auto blocked = std::make_unique<RecordingSession>(limited);
    blocked->start();
    ASSERT_TRUE(blocked->serveUntil([&] { return queries == 3; }, 5000));

    const auto before = Steady::now();
    EXPECT_FALSE(blocked->stop());
    const auto took = Steady::now() - before;
    EXPECT_GE(took, Ms(300));
    EXPECT_LT(took, Ms(2000));
    // No one holds the log: a writer is let in.
    EXPECT_NO_THROW(fileio::closeFile(fileio::openFile(log.LogFileName, fileio::OpenMode::Append)));
    EXPECT_EQ(counts(), (std::vector<int>{1, 2}));

    // The call comes back at last: the worker sees the stop and ends.
    release.set_value();
    blocked.reset();
    EXPECT_EQ(counts(), (std::vector<int>{1, 2}));
    EXPECT_EQ(queries, 3);
}

// The interval wait in progress follows the seconds field: from 58 s cut to
// 1 s, or to none, which ends it at once; from 1 s stretched to 2 s.
struct FollowCase {
    const char* name;
    const char* before;
    const char* after;
    int earliestMs, latestMs;  // the next line, from the one before
};

class WaitFollows : public Worker, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(WaitFollows, TheWaitInProgressFollowsTheField)
{
    const FollowCase& c = GetParam();
    controls.setText(Ctl::Edit2, c.before);
    session.start();
    ASSERT_TRUE(serveUntil([&] { return lines() == 1; }, Ms(2000)));
    const auto first = Steady::now();
    serve(Ms(300));
    typeSeconds(c.after);
    ASSERT_TRUE(serveUntil([&] { return lines() == 2; }, Ms(c.latestMs + 2000)));
    const auto took = std::chrono::duration_cast<Ms>(Steady::now() - first).count();
    EXPECT_GE(took, c.earliestMs);
    EXPECT_LE(took, c.latestMs);
}

INSTANTIATE_TEST_SUITE_P(Worker, WaitFollows,
                         ::testing::Values(FollowCase{"shortened", "60", "3", 950, 1500},
                                           FollowCase{"endPassed", "60", "2", 300, 600},
                                           FollowCase{"lengthened", "3", "4", 1950, 2600}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace pom
