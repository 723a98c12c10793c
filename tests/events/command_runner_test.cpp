// The operator's command, run for real through /bin/sh with the time limit
// on a clock the test moves.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "command_runner.h"
#include "temp_dir.h"

namespace pom {
namespace {

using namespace std::chrono_literals;

// A process that has ended but is not reaped yet counts as gone.
bool running(pid_t pid)
{
    // The state letter sits two characters after the last closing bracket, which ends the command
    // name, so brackets inside the name cannot shift it; text too short to hold the letter counts
    // as gone.
    const std::string stat = test::readBytes("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

class CommandRunnerTest : public ::testing::Test {
protected:
    std::unique_ptr<CommandRunner> runner(const std::string& command)
    {
        // The runner works in the test's temporary directory, reports each failure as event and
        // reason into failures, and reads its time from fakeMs, which only the test advances.
        return std::make_unique<CommandRunner>(
            command, dir.path(),
            [this](const std::string& event, const std::string& what) { failures.push_back(event + ": " + what); },
            [this] { return fakeMs.load(); }, false);
    }
    // Polls as the runner's thread would, until it has nothing left or the
    // real time runs out.
    bool drain(CommandRunner& r, std::chrono::milliseconds limit = 10s)
    {
        // The deadline is on the real steady clock, apart from fakeMs, so a stuck runner fails the
        // test instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            r.poll();
            if (r.idle())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    test::WorkingTempDir dir;
    std::atomic<std::int64_t> fakeMs{0};
    std::vector<std::string> failures;
};

TEST_F(CommandRunnerTest, TheEventReachesTheCommandOnlyThroughItsEnvironment)
{
    const std::vector<std::pair<std::string, std::string>> environment{
        {"POMIAROWNIK_EVENT", "alarm-high"},
        {"POMIAROWNIK_VALUE", "26.4 \"quoted\" 'single' $(touch pwned) `touch pwned2` ; touch pwned3"},
        {"POMIAROWNIK_LOW", "line one\nline two\n"},
        {"POMIAROWNIK_HIGH", "25"},
        {"POMIAROWNIK_TIME", "2026-12-12T14:05:07+01:00"},
        {"POMIAROWNIK_LOG", "/tmp/dziennik z spacją/zrx1.txt"},
        {"POMIAROWNIK_MODEL", "$HOME \\ *"},
        {"POMIAROWNIK_PORT", "/dev/ttyUSB0"},
    };
    std::string command;
    for (const auto& [name, value] : environment)
        command += "printf '%s' \"$" + name + "\" > " + name + ".out; ";
    auto r = runner(command);
    r->submit({"alarm-high", environment});
    ASSERT_TRUE(drain(*r));
    for (const auto& [name, value] : environment)
        EXPECT_EQ(test::readBytes(dir.file(name + ".out")), value) << name;
    // The values carry shell quoting, substitution and command separators; none of these marker
    // files may exist, showing the values were never run as shell text.
    for (const char* file : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(file))) << file;
    EXPECT_TRUE(failures.empty());
}

TEST_F(CommandRunnerTest, CommandsRunOneAtATimeInEventOrder)
{
    // Each command sleeps before appending, so overlapping runs would reorder or mix the lines.
    auto r = runner("sleep 0.05; printf '%s\\n' \"$POMIAROWNIK_EVENT\" >> order.txt");
    for (const char* event : {"start", "alarm-high", "alarm-end", "stop"})
        r->submit({event, {{"POMIAROWNIK_EVENT", event}}});
    ASSERT_TRUE(drain(*r));
    EXPECT_EQ(test::readBytes(dir.file("order.txt")), "start\nalarm-high\nalarm-end\nstop\n");
}

TEST_F(CommandRunnerTest, FailuresSayStatusAndSignal)
{
    // start exits with status 3, pause succeeds and stop kills its own shell with signal 9; only
    // the two failures are reported, in submit order.
    auto r = runner("case $POMIAROWNIK_EVENT in start) exit 3;; stop) kill -9 $$;; esac");
    r->submit({"start", {{"POMIAROWNIK_EVENT", "start"}}});
    r->submit({"pause", {{"POMIAROWNIK_EVENT", "pause"}}});
    r->submit({"stop", {{"POMIAROWNIK_EVENT", "stop"}}});
    ASSERT_TRUE(drain(*r));
    EXPECT_EQ(failures, (std::vector<std::string>{"start: kod 3", "stop: sygnał 9"}));
}

TEST_F(CommandRunnerTest, AHangingCommandIsEndedWithItsGroupAtTheTimeLimit)
{
    // The shell leaves a child of its own behind in the group, and both hang.
    auto r = runner("sleep 1000 & echo $! > child.pid; sleep 1000");
    const auto before = std::chrono::steady_clock::now();
    r->submit({"alarm-high", {}});
    r->submit({"alarm-end", {{"POMIAROWNIK_EVENT", "alarm-end"}}});
    // submit must return at once even though the first command hangs.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);  // a cycle never waits on it
    r->poll();
    // Waits until the shell has written its background child's pid, so the child exists before
    // time is moved.
    while (!std::filesystem::exists(dir.file("child.pid")) || test::readBytes(dir.file("child.pid")).empty())
        std::this_thread::sleep_for(10ms);
    const pid_t child = std::stoi(test::readBytes(dir.file("child.pid")));
    // One millisecond short of the limit nothing is reported and the child still lives; at the
    // limit exactly, the command and its child are ended.
    fakeMs = CommandRunner::TimeLimitMs - 1;
    r->poll();
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(running(child));
    fakeMs = CommandRunner::TimeLimitMs;
    r->poll();
    EXPECT_EQ(failures, (std::vector<std::string>{"alarm-high: przekroczony czas 60 s"}));
    // Its group went with it; the next event's command runs.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (running(child) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(running(child));
    // After the kill, a poll starts the queued alarm-end command, so the runner is not idle.
    r->poll();
    EXPECT_FALSE(r->idle());
}

TEST_F(CommandRunnerTest, OutputGoesNowhereAndWaitingEventsAreBounded)
{
    auto r = runner("head -c 20000000 /dev/zero; exit 0");
    // Submits 50 more events than may wait; the runner must still drain within a minute, and
    // twenty million bytes of output per command must not stall it.
    for (std::size_t i = 0; i < CommandRunner::MaxWaiting + 50; ++i)
        r->submit({"silent", {}});
    r->poll();
    ASSERT_TRUE(drain(*r, 60s));
    EXPECT_TRUE(failures.empty());
}

} // namespace
} // namespace pom
