// The channel against a port that records every call made to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "channel.h"

namespace pom {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One byte per char, with no terminator added.
Bytes bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Each call appends its name to calls so tests can compare the exact sequence; the fields up to
// incoming choose what the calls return, and the fields from calls on record what was passed.
class RecordingPort final : public SerialPort {
public:
    SerialHandle createFile(const std::string& name) override
    {
        calls.push_back("createFile");
        openedName = name;
        return openResult;
    }
    bool setupComm(SerialHandle, std::uint32_t in, std::uint32_t out) override
    {
        calls.push_back("setupComm");
        queues = {in, out};
        return settingsWork;
    }
    // Hands back the reported block but keeps the length field the caller put in, so lengthAtGet
    // shows the size the caller set before asking.
    bool getCommState(SerialHandle, Dcb& dcb) override
    {
        calls.push_back("getCommState");
        lengthAtGet = dcb.DCBlength;
        dcb = reported;
        dcb.DCBlength = lengthAtGet;
        return settingsWork;
    }
    bool setCommState(SerialHandle, const Dcb& dcb) override
    {
        calls.push_back("setCommState");
        applied = dcb;
        return settingsWork;
    }
    bool setCommMask(SerialHandle, std::uint32_t m) override
    {
        calls.push_back("setCommMask");
        mask = m;
        return settingsWork;
    }
    bool flushFileBuffers(SerialHandle) override
    {
        calls.push_back("flush");
        return true;
    }
    bool writeFile(SerialHandle, const std::uint8_t* data, std::uint32_t count, std::uint32_t& written) override
    {
        calls.push_back("write");
        writes.emplace_back(data, data + count);
        written = count;
        return true;
    }
    // Fails while failingWaits is above zero, counting it down once per call; with 2, the first
    // two waits fail and the third succeeds with the transmit-empty event.
    bool waitCommEvent(SerialHandle, std::uint32_t& events) override
    {
        calls.push_back("wait");
        const bool fails = failingWaits > 0;
        failingWaits -= fails ? 1 : 0;
        events = fails ? 0 : EV_TXEMPTY;
        return !fails;
    }
    // The queue count is written on success, and on failure only when countOnFailure is set, so a
    // failed query can still leave a count in status.
    bool clearCommError(SerialHandle, std::uint32_t& errors, ComStat& status) override
    {
        calls.push_back("clearCommError");
        errors = reportedErrors;
        if (statusWorks || countOnFailure)
            status.cbInQue = static_cast<std::uint32_t>(incoming.size());
        return statusWorks;
    }
    // Copies up to count waiting bytes and removes them from incoming; readDelivers false gives
    // zero bytes, and readWorks sets the result regardless of what was delivered.
    bool readFile(SerialHandle, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) override
    {
        calls.push_back("readFile");
        readCounts.push_back(count);
        read = readDelivers ? std::min<std::uint32_t>(count, static_cast<std::uint32_t>(incoming.size())) : 0;
        std::copy_n(incoming.begin(), read, data);
        incoming.erase(incoming.begin(), incoming.begin() + read);
        return readWorks;
    }
    bool closeHandle(SerialHandle) override
    {
        calls.push_back("closeHandle");
        return true;
    }

    // Handle a successful open returns; tests compare PortHandle against it.
    SerialHandle openResult = 5;
    bool settingsWork = true;
    int failingWaits = 0;
    bool statusWorks = true;
    bool countOnFailure = false;  // a failed status query that still reports a count
    bool readWorks = true;
    bool readDelivers = true;
    // Block that getCommState hands back, apart from its length field.
    Dcb reported{};
    std::uint32_t reportedErrors = 0;
    Bytes incoming;

    std::vector<std::string> calls;
    std::string openedName;
    std::pair<std::uint32_t, std::uint32_t> queues{};
    std::uint32_t lengthAtGet = 0;
    Dcb applied{};
    std::uint32_t mask = 0;
    std::vector<Bytes> writes;
    std::vector<std::uint32_t> readCounts;
};

using Calls = std::vector<std::string>;

// The port reports a block with many fields set away from the expected values; only speed, flags,
// parity, stop bits and byte size are expected to change, and the rest must pass through
// untouched.
TEST(OpenPort, AppliesTwoThousandFourHundredEightNoneOneAndKeepsTheRest)
{
    RecordingPort port;
    port.reported.BaudRate = 9600;
    port.reported.Flags = 0x7FFF;
    port.reported.ByteSize = 7;
    port.reported.Parity = 2;
    port.reported.StopBits = 2;
    port.reported.XonLim = 2048;
    port.reported.XonChar = 0x11;
    port.reported.EofChar = 0x1A;
    ChannelState ch;

    ASSERT_TRUE(OpenPort(ch, port, 7));

    // The block is read before it is written, which is how the untouched fields come from the
    // port.
    EXPECT_EQ(port.calls, (Calls{"createFile", "setupComm", "getCommState", "setCommState", "setCommMask"}));
    EXPECT_EQ(ch.PortHandle, 5u);
    EXPECT_EQ(port.queues, std::make_pair(64u, 64u));
    // The length must be set to 28 before asking for the state, and the written block keeps it.
    EXPECT_EQ(port.lengthAtGet, 28u);
    EXPECT_EQ(port.applied.DCBlength, 28u);
    EXPECT_EQ(port.applied.BaudRate, 2400u);
    EXPECT_EQ(port.applied.Flags, 2u);
    EXPECT_EQ(port.applied.Parity, 0);
    EXPECT_EQ(port.applied.StopBits, 0);
    EXPECT_EQ(port.applied.ByteSize, 8);
    EXPECT_EQ(port.applied.XonLim, 2048);
    EXPECT_EQ(port.applied.XonChar, 0x11);
    EXPECT_EQ(port.applied.EofChar, 0x1A);
    EXPECT_EQ(port.mask, EV_TXEMPTY);
}

// The blocks the port fills are the state's own fields, as the recorder's
// state lists them, and keep what the port last said.
TEST(ChannelState, KeepsTheLineSettingsAndTheStatusThePortGave)
{
    RecordingPort port;
    port.reported.XonLim = 2048;
    port.reported.EvtChar = 0x7E;
    port.reportedErrors = 0x10;  // a break on the line
    port.incoming = bytes("+0023.5\r");
    ChannelState ch;

    ASSERT_TRUE(OpenPort(ch, port, 7));
    // Compared byte for byte, so the state holds exactly the applied block, including fields the
    // test never set.
    EXPECT_EQ(std::memcmp(&ch.PortSettings, &port.applied, sizeof(Dcb)), 0);
    EXPECT_EQ(ch.PortSettings.XonLim, 2048);
    EXPECT_EQ(ch.PortSettings.Flags, 2u);

    copyText(ch.TxBuffer, QueryCommand);
    ASSERT_EQ(SendCommand(ch, port), 0);
    EXPECT_EQ(ch.EventMask, EV_TXEMPTY);

    // Eight bytes wait and one call takes them all; the queue count and error code from the status
    // query stay in the state.
    ASSERT_EQ(ReadAvailable(ch, port, ch.PortHandle, 65), 1);
    EXPECT_EQ(ch.CommStatus.cbInQue, 8u);
    EXPECT_EQ(ch.CommErrors, 0x10u);
    EXPECT_EQ(ch.BytesRead, 8u);

    // Nothing waiting: the count the status query gave, not the last one.
    ASSERT_EQ(ReadAvailable(ch, port, ch.PortHandle, 65), 0);
    EXPECT_EQ(ch.CommStatus.cbInQue, 0u);
}

TEST(OpenPort, NamesThePortByItsNumber)
{
    // The number is written in decimal without padding after the device prefix, from 0 up to 255.
    const std::pair<std::int32_t, std::string> cases[] = {
        {7, "\\\\.\\COM7"}, {0, "\\\\.\\COM0"}, {10, "\\\\.\\COM10"}, {255, "\\\\.\\COM255"}};
    for (const auto& [number, name] : cases) {
        RecordingPort port;
        ChannelState ch;
        OpenPort(ch, port, number);
        EXPECT_EQ(ch.PortName, name);
        EXPECT_EQ(port.openedName, name);
    }
}

TEST(OpenPort, FailedOpenLeavesInvalidHandleAndCallsNothingMore)
{
    RecordingPort port;
    port.openResult = InvalidHandle;
    ChannelState ch;

    EXPECT_FALSE(OpenPort(ch, port, 3));
    // The handle is the all-ones value the port returned for the failed open, and no further port
    // call is made.
    EXPECT_EQ(ch.PortHandle, 0xFFFFFFFFu);
    EXPECT_EQ(port.calls, (Calls{"createFile"}));
}

// Failing setup, get, set and mask calls neither stop the later calls nor fail the open; all five
// are still made.
TEST(OpenPort, PortWhoseSettingsFailStillCountsAsOpen)
{
    RecordingPort port;
    port.settingsWork = false;
    ChannelState ch;

    EXPECT_TRUE(OpenPort(ch, port, 1));
    EXPECT_EQ(port.calls.size(), 5u);
}

TEST(SendCommand, RepeatsFailedWaitsAtMostThreeTimes)
{
    struct Case {
        int failingWaits;
        std::size_t sends;
        std::int32_t result;
    };
    // Each case gives failing waits, expected writes and result: a failed wait repeats the whole
    // flush, write and wait sequence, and after three failures the send gives up with -1, whether
    // three or fifty would fail.
    const Case cases[] = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 3, -1}, {50, 3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failingWaits);
        RecordingPort port;
        port.failingWaits = c.failingWaits;
        ChannelState ch;
        ch.PortHandle = 5;
        copyText(ch.TxBuffer, QueryCommand);

        EXPECT_EQ(SendCommand(ch, port), c.result);
        ASSERT_EQ(port.writes.size(), c.sends);
        for (const auto& sent : port.writes)
            EXPECT_EQ(sent, (Bytes{0x30, 0x31, 0x74, 0x3F, 0x0D}));
        Calls expected;
        for (std::size_t i = 0; i < c.sends; ++i)
            expected.insert(expected.end(), {"flush", "write", "wait"});
        EXPECT_EQ(port.calls, expected);
    }
}

class ReadAvailableTest : public ::testing::Test {
protected:
    // Fills the buffer with a repeating A to Z pattern and sets BytesRead to a nonzero value, so
    // any byte or count the read leaves alone is visible afterwards.
    ReadAvailableTest()
    {
        for (std::size_t i = 0; i < BufferSize; ++i)
            m_ch.RxBuffer[i] = static_cast<std::uint8_t>('A' + i % 26);
        m_before = m_ch.RxBuffer;
        m_ch.BytesRead = 99;
    }

    RecordingPort m_port;
    ChannelState m_ch;
    Buffer65 m_before{};
};

TEST_F(ReadAvailableTest, NothingWaitingReturnsZeroAndLeavesTheBuffer)
{
    // With nothing queued the port is only queried, never read, and BytesRead drops to zero.
    EXPECT_EQ(ReadAvailable(m_ch, m_port, 5, 65), 0);
    EXPECT_EQ(m_ch.BytesRead, 0u);
    EXPECT_EQ(m_ch.RxBuffer, m_before);
    EXPECT_EQ(m_port.calls, (Calls{"clearCommError"}));
}

TEST_F(ReadAvailableTest, ShortReplyOverwritesOnlyItsOwnBytes)
{
    m_port.incoming = bytes("+00");

    EXPECT_EQ(ReadAvailable(m_ch, m_port, 5, 65), 1);
    EXPECT_EQ(m_ch.BytesRead, 3u);
    // The read asks for just the three bytes waiting, not the 65 the buffer holds.
    EXPECT_EQ(m_port.readCounts, (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(std::string(m_ch.RxBuffer.begin(), m_ch.RxBuffer.begin() + 3), "+00");
    EXPECT_TRUE(std::equal(m_ch.RxBuffer.begin() + 3, m_ch.RxBuffer.end(), m_before.begin() + 3));
}

TEST_F(ReadAvailableTest, MoreThanTheMaximumIsReadOverTwoCalls)
{
    Bytes eighty(80);
    for (std::size_t i = 0; i < eighty.size(); ++i)
        eighty[i] = static_cast<std::uint8_t>(i + 1);
    m_port.incoming = eighty;

    // 80 bytes wait but at most 65 are taken per call: the first call gets bytes 1 to 65, the
    // second the remaining 15, asking for exactly 15.
    EXPECT_EQ(ReadAvailable(m_ch, m_port, 5, 65), 1);
    EXPECT_EQ(m_ch.BytesRead, 65u);
    EXPECT_TRUE(std::equal(m_ch.RxBuffer.begin(), m_ch.RxBuffer.end(), eighty.begin()));
    EXPECT_EQ(ReadAvailable(m_ch, m_port, 5, 65), 1);
    EXPECT_EQ(m_ch.BytesRead, 15u);
    EXPECT_TRUE(std::equal(m_ch.RxBuffer.begin(), m_ch.RxBuffer.begin() + 15, eighty.begin() + 65));
    EXPECT_EQ(m_port.readCounts, (std::vector<std::uint32_t>{65, 15}));
}

TEST_F(ReadAvailableTest, FailedQueryOrReadNeverDeliversTheOldReplyAgain)
{
    struct Case {
        const char* name;
        bool statusWorks;
        bool countOnFailure;
        bool readWorks;
        bool readDelivers;
    };
    const Case cases[] = {
        {"status query fails", false, false, true, true},
        {"status query fails but reports a count", false, true, true, true},
        {"read fails", true, false, false, true},
        {"read delivers nothing", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPort port;
        ChannelState ch;
        port.incoming = bytes("+0023.5\r");
        // A first successful read leaves old bytes in the buffer; the second call then meets the
        // failing case with a new reply waiting and must report nothing read.
        ASSERT_EQ(ReadAvailable(ch, port, 5, 65), 1);
        port.incoming = bytes("-0001.0\r");
        port.statusWorks = c.statusWorks;
        port.countOnFailure = c.countOnFailure;
        port.readWorks = c.readWorks;
        port.readDelivers = c.readDelivers;

        EXPECT_EQ(ReadAvailable(ch, port, 5, 65), 0);
    }
}

} // namespace
} // namespace pom
