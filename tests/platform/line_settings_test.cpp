// The line-settings block into termios and back, as a table of blocks.
#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include "line_settings_posix.h"

namespace pom {
namespace {

Dcb block(std::uint32_t baud, std::uint8_t size, std::uint8_t parity, std::uint8_t stop, std::uint32_t flags)
{
    Dcb dcb;
    dcb.DCBlength = sizeof(Dcb);
    dcb.BaudRate = baud;
    dcb.ByteSize = size;
    dcb.Parity = parity;
    dcb.StopBits = stop;
    dcb.Flags = flags;
    return dcb;
}

// A terminal as a login line leaves it: cooked, echoing, flow control on.
termios cookedLine()
{
    termios t{};
    t.c_iflag = ICRNL | IXON | IXOFF | IXANY | ISTRIP | INPCK | BRKINT;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS | HUPCL;
    t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    return t;
}

struct Accepted {
    const char* name;
    Dcb dcb;
    speed_t speed;
    tcflag_t size;
    tcflag_t parity;   // PARENB | PARODD as they must stand
    bool twoStopBits;
    bool parityCheck;  // INPCK
    bool dtr;
    bool rts;
};

const Accepted AcceptedBlocks[] = {
    // What OpenPort writes: flags word 2 is fParity alone, which with no
    // parity checks nothing; DTR and RTS disabled.
    {"2400 8N1, flags 2", block(2400, 8, 0, 0, 2), B2400, CS8, 0, false, false, false, false},
    {"2400 8N1, flags 0", block(2400, 8, 0, 0, 0), B2400, CS8, 0, false, false, false, false},
    {"9600 7E2, parity checked", block(9600, 7, 2, 2, 2), B9600, CS7, PARENB, true, true, false, false},
    {"1200 8O1, parity not checked", block(1200, 8, 1, 0, 0), B1200, CS8, PARENB | PARODD, false, false, false, false},
    {"DTR enabled", block(2400, 8, 0, 0, 1u << 4), B2400, CS8, 0, false, false, true, false},
    {"RTS handshake is RTS active, no flow control",
     block(2400, 8, 0, 0, (2u << 12) | (1u << 2)), B2400, CS8, 0, false, false, false, true},
    {"XON/XOFF asked for, none given", block(19200, 5, 0, 0, (1u << 8) | (1u << 9)), B19200, CS5, 0, false, false,
     false, false},
};

TEST(LineSettings, BlocksBecomeRawLinesWithoutFlowControl)
{
    for (const auto& c : AcceptedBlocks) {
        SCOPED_TRACE(c.name);
        termios t = cookedLine();
        ASSERT_TRUE(termiosFromDcb(t, c.dcb));

        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & CSIZE, c.size);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits);
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parityCheck);
        // No flow control, and the line is ours whatever its carrier says.
        EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
        // Every byte passes unchanged, and a read never waits.
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);

        const ModemLineRequest lines = modemLinesFromDcb(c.dcb);
        EXPECT_EQ(lines.dtr, c.dtr);
        EXPECT_EQ(lines.rts, c.rts);
    }
}

TEST(LineSettings, BlocksATerminalCannotTakeLeaveItAsItWas)
{
    const std::pair<const char*, Dcb> refused[] = {
        {"no such speed", block(2401, 8, 0, 0, 2)},
        {"speed 0", block(0, 8, 0, 0, 2)},
        {"9 data bits", block(2400, 9, 0, 0, 2)},
        {"4 data bits", block(2400, 4, 0, 0, 2)},
        {"parity 5", block(2400, 8, 5, 0, 2)},
        {"one and a half stop bits", block(2400, 8, 0, 1, 2)},
    };
    for (const auto& [name, dcb] : refused) {
        SCOPED_TRACE(name);
        termios t = cookedLine();
        const termios before = t;
        EXPECT_FALSE(termiosFromDcb(t, dcb));
        EXPECT_EQ(t.c_cflag, before.c_cflag);
        EXPECT_EQ(t.c_iflag, before.c_iflag);
        EXPECT_EQ(t.c_lflag, before.c_lflag);
    }
}

TEST(LineSettings, ALineReadsBackAsTheBlockThatMadeIt)
{
    for (const auto& c : AcceptedBlocks) {
        SCOPED_TRACE(c.name);
        termios t = cookedLine();
        ASSERT_TRUE(termiosFromDcb(t, c.dcb));
        Dcb read;
        read.XonLim = 2048;  // a field a terminal does not have stays
        dcbFromTermios(t, 0, read);

        EXPECT_EQ(read.DCBlength, 28u);
        EXPECT_EQ(read.BaudRate, c.dcb.BaudRate);
        EXPECT_EQ(read.ByteSize, c.dcb.ByteSize);
        EXPECT_EQ(read.Parity, c.dcb.Parity);
        EXPECT_EQ(read.StopBits, c.dcb.StopBits);
        EXPECT_EQ((read.Flags & 2u) != 0, c.parityCheck);
        EXPECT_EQ(read.XonLim, 2048);
    }
}

TEST(LineSettings, ModemLinesAndFlowControlReadBackIntoTheFlagsWord)
{
    termios t = cookedLine();
    Dcb dcb;
    dcbFromTermios(t, TIOCM_DTR, dcb);
    // Binary, parity checked, CTS flow with RTS handshake, DTR enabled, XON/XOFF both ways.
    EXPECT_EQ(dcb.Flags, 1u | 2u | 4u | (2u << 12) | (1u << 4) | (1u << 8) | (1u << 9));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 7);
    EXPECT_EQ(dcb.Parity, 2);
    EXPECT_EQ(dcb.StopBits, 2);
}

} // namespace
} // namespace pom
