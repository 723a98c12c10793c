// Discovery over a bank of fake ports on a fake clock.
#include <gtest/gtest.h>

#include <filesystem>

#include "chart_model.h"
#include "cycle_world.h"
#include "discovery.h"
#include "fakes.h"
#include "temp_dir.h"

namespace pom {
namespace {

namespace fs = std::filesystem;

class Discovery : public ::testing::Test {
protected:
    void SetUp() override { CreateDefaultLog(log); }
    void discover()
    {
        DiscoveryEnv env = m_world.discoveryEnv(port);
        DiscoverDevice(env);
    }
    std::string logBytes() { return test::readBytes(log.LogFileName); }

private:
    test::WorkingTempDir m_dir;
    test::CycleWorld m_world{{.fakeClock = true, .windowOpen = false}};

protected:
    ChannelState& ch = m_world.channel;
    test::FakeSerialPort port;
    test::FakeClock& clock = m_world.fakeClock;
    test::FakeDialogs& dialogs = m_world.dialogs;
    test::FakeControls& controls = m_world.controls;
    LogState& log = m_world.log;
    ChartModel& chart = m_world.chart;
};

// Port 1 answers with a point at 6 behind a NUL, which ends its text, so it
// is turned down; port 2's three bytes would end up in front of that point.
// Only port 2's own bytes are judged: no thermometer is made up.
TEST_F(Discovery, AReplyIsJudgedByItsOwnBytesNeverByAnEarlierPortsReply)
{
    port.add(1, test::answer(std::string("ab\0de.g\r", 8)));
    port.add(2, test::answer("xyz"));
    port.add(3, test::answer("+0\r"));  // a sign at 1, nothing at 6 or 7
    discover();

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "P-400");
    EXPECT_TRUE(port.device(3).open);
    EXPECT_EQ(ch.InsertDecimalPoint, -1);
}

TEST_F(Discovery, ThermometerOnPort3IsFoundAfterTheSilentPortsBeforeIt)
{
    port.add(1);                       // opens, stays silent
    port.add(2, test::answer("junk"));  // opens, wrong shape
    port.add(3, test::answer("1+0023.5\r"));
    port.add(4, test::answer("+0023.5\r"));
    discover();

    EXPECT_EQ(port.opens, 3);          // ports 4 and above are never opened
    EXPECT_EQ(port.closes, 2);
    EXPECT_TRUE(port.device(3).open);
    EXPECT_FALSE(port.device(4).open);
    EXPECT_EQ(clock.sleptMs, 3 * (85 + 1000));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "P-410");
    EXPECT_EQ(dialogs.shown[0].title, "Znaleziono  :");
    EXPECT_EQ(controls.text(Ctl::OpenComm), "&Mierz");
    EXPECT_EQ(ch.DropLeadingChar, -1);
    EXPECT_EQ(ch.InsertDecimalPoint, 0);
    EXPECT_EQ(ch.PortHandle, 4u);      // the fake's handle for port 3
    EXPECT_EQ(ch.TxBuffer, Buffer65{});
    EXPECT_EQ(ch.RxBuffer, Buffer65{});
    EXPECT_FALSE(chart.bottomAutomatic());
    EXPECT_EQ(logBytes().rfind(LogHeaderPrefix, 0), 0u);
    EXPECT_EQ(logBytes().substr(logBytes().size() - 4), "\r\n\r\n");
}

TEST_F(Discovery, NoPortAtAllTakes511OpensAndNoWaits)
{
    ch.InsertDecimalPoint = -1;  // flags keep their values on failure
    discover();
    EXPECT_EQ(port.opens, 511);
    EXPECT_EQ(clock.sleptMs, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "Urządzenie nie odpowiada ");
    EXPECT_EQ(dialogs.shown[0].title, "Uwaga !");
    EXPECT_EQ(controls.text(Ctl::OpenComm), "&Połącz");
    EXPECT_EQ(ch.PortHandle, InvalidHandle);
    EXPECT_EQ(ch.InsertDecimalPoint, -1);
    EXPECT_FALSE(chart.bottomAutomatic());  // frozen in both outcomes
    EXPECT_EQ(logBytes(), "");
}

TEST_F(Discovery, PortZeroIsTriedAfter255AndThePassRepeats)
{
    port.add(0, test::answer("+0012.5\r"));
    discover();
    EXPECT_EQ(port.opens, 256);
    EXPECT_EQ(dialogs.shown.at(0).text, "KVT-4xx");
}

TEST_F(Discovery, ASilentPortIsTriedOnBothPasses)
{
    port.add(9);
    discover();
    EXPECT_EQ(clock.sleptMs, 2 * (85 + 1000));
    EXPECT_EQ(port.closes, 2);
}

TEST_F(Discovery, NoHeaderOnceTheLogIsNoLongerTheDefaultFile)
{
    port.add(1, test::answer("+00235\r"));
    const std::string other = (fs::current_path() / "zrx1.txt").string();  // same file, other name
    log.LogFileName = other;
    discover();
    EXPECT_EQ(controls.text(Ctl::OpenComm), "&Mierz");
    EXPECT_EQ(logBytes(), "");
}

TEST_F(Discovery, AHeaderErrorSkipsTheRestOfTheOutcome)
{
    port.add(1, test::answer("+0023.5\r"));
    fs::remove(log.LogFileName);  // the header never creates the file
    EXPECT_THROW(discover(), InOutError);
    EXPECT_EQ(controls.text(Ctl::OpenComm), "&Mierz");
    EXPECT_TRUE(chart.bottomAutomatic());
    EXPECT_EQ(bufferText(ch.RxBuffer), "KVT-4xx");
}

TEST_F(Discovery, AFailedTransmitIsRetriedAndThenRejectsThePort)
{
    port.add(1, test::answer("+0023.5\r")).failingWaits = MaxSendAttempts;
    port.add(2, test::answer("+0023.5\r")).failingWaits = 1;
    discover();
    EXPECT_FALSE(port.device(1).open);
    EXPECT_TRUE(port.device(2).open);
    EXPECT_EQ(port.device(2).written.size(), 2 * QueryCommand.size());
}

} // namespace
} // namespace pom
