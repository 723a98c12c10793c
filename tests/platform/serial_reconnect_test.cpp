// The serial handle table and its reconnect, over a fake system on a fake
// clock.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <vector>

#include "serial_reconnect.h"

namespace pom {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

struct FakeDevices {
    struct Log {
        std::set<std::string> present{"COM7"};
        std::set<int> open;
        std::vector<std::string> opens;
        std::vector<std::uint32_t> restoredBaud;
        int next = 10;
    };

    using Native = int;
    static constexpr int None = -1;

    int open(const std::string& name)
    {
        log->opens.push_back(name);
        if (!log->present.contains(name))
            return None;
        log->open.insert(log->next);
        return log->next++;
    }
    void release(int fd) { EXPECT_EQ(log->open.erase(fd), 1u) << "released twice or never opened"; }
    void restore(int, const PortSetup& setup)
    {
        log->restoredBaud.push_back(setup.settings ? setup.settings->BaudRate : 0);
    }

    Log* log;
};

class ReconnectTableTest : public ::testing::Test {
protected:
    FakeDevices::Log m_log;
    TimePoint m_now{};
    ReconnectTable<FakeDevices> m_table{FakeDevices{&m_log}, [this] { return m_now; }};

    // Unplugs the device behind h, as a failed call would find.
    void lose(SerialHandle h)
    {
        m_table.markLost(*m_table.find(h));
        m_log.present.erase("COM7");
    }
};

TEST_F(ReconnectTableTest, HandlesAreNeitherZeroNorInvalidAndDieWhenClosed)
{
    EXPECT_EQ(m_table.open("COM3"), InvalidHandle);
    const SerialHandle a = m_table.open("COM7");
    m_log.present.insert("COM8");
    const SerialHandle b = m_table.open("COM8");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, InvalidHandle);
    EXPECT_NE(a, b);

    EXPECT_TRUE(m_table.close(a));
    EXPECT_FALSE(m_table.close(a));
    EXPECT_EQ(m_table.live(a), nullptr);
    EXPECT_EQ(m_log.open.size(), 1u);
}

TEST_F(ReconnectTableTest, ALostDeviceIsLookedForAtMostOnceASecondAndSetUpAsLeft)
{
    const SerialHandle h = m_table.open("COM7");
    Dcb settings;
    settings.BaudRate = 2400;
    m_table.find(h)->setup.settings = settings;
    m_now += 5s;
    lose(h);
    EXPECT_TRUE(m_log.open.empty()) << "a lost device is let go at once";

    struct Step {
        std::chrono::milliseconds after;  // since the step before
        bool plugged;
        bool live;
        std::size_t opens;  // attempts so far, the first open included
    };
    const Step steps[] = {
        {0ms, false, false, 1},     // just lost: no attempt
        {999ms, true, false, 1},    // back, but the pause is not over
        {1ms, false, false, 2},     // one attempt, the device is still away
        {500ms, true, false, 2},    // the attempt starts the next pause
        {500ms, true, true, 3},     // reopened
        {0ms, true, true, 3},       // and used without opening again
    };
    for (const auto& s : steps) {
        m_now += s.after;
        if (s.plugged)
            m_log.present.insert("COM7");
        else
            m_log.present.erase("COM7");
        EXPECT_EQ(m_table.live(h) != nullptr, s.live) << "at " << s.after.count();
        EXPECT_EQ(m_log.opens.size(), s.opens);
    }
    EXPECT_EQ(m_log.opens, (std::vector<std::string>{"COM7", "COM7", "COM7"}));
    EXPECT_EQ(m_log.restoredBaud, (std::vector<std::uint32_t>{2400}));
    EXPECT_EQ(m_log.open.size(), 1u);
}

TEST_F(ReconnectTableTest, ClosingALostHandleReleasesNothingTwice)
{
    const SerialHandle lost = m_table.open("COM7");
    const SerialHandle kept = m_table.open("COM7");
    m_table.markLost(*m_table.find(lost));
    m_table.markLost(*m_table.find(lost));
    EXPECT_TRUE(m_table.close(lost));
    EXPECT_EQ(m_log.open.size(), 1u);
    EXPECT_NE(m_table.live(kept), nullptr);
}

} // namespace
} // namespace pom
