/*
 * Translates the line-settings block to and from termios. Speed, byte size and parity are each
 * looked up through a small table or switch, and an unknown value makes the whole translation
 * refuse. The reverse direction decodes the termios bits back into block fields.
 */
#include "line_settings_posix.h"

#include <sys/ioctl.h>

#include <optional>

namespace pom {

using namespace dcb_flags;

namespace {

struct BaudSpeed {
    std::uint32_t baud;
    speed_t speed;
};

// Both directions use this table. Speeds beyond 230400 appear only where the system defines them,
// so a block asking for 460800 elsewhere is refused.
constexpr BaudSpeed BaudTable[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200},
    {300, B300}, {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400},
    {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400},
#ifdef B460800
    {460800, B460800},
#endif
#ifdef B921600
    {921600, B921600},
#endif
};

std::optional<speed_t> speedForBaud(std::uint32_t baud)
{
    for (const auto& entry : BaudTable)
        if (entry.baud == baud)
            return entry.speed;
    return std::nullopt;
}

std::optional<tcflag_t> sizeFlag(std::uint8_t byteSize)
{
    switch (byteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
    }
}

// Any size bits other than CS5 to CS7 read as 8.
std::uint8_t byteSizeOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5: return 5;
    case CS6: return 6;
    case CS7: return 7;
    default: return 8;
    }
}

// Parity 0 none, 1 odd, 2 even, 3 mark, 4 space.
std::optional<tcflag_t> parityFlags(std::uint8_t parity)
{
    switch (parity) {
    case 0: return tcflag_t{0};
    case 1: return tcflag_t{PARENB | PARODD};
    case 2: return tcflag_t{PARENB};
#ifdef CMSPAR
    case 3: return tcflag_t{PARENB | PARODD | CMSPAR};
    case 4: return tcflag_t{PARENB | CMSPAR};
#endif
    default: return std::nullopt;
    }
}

std::uint8_t parityOf(tcflag_t cflag)
{
    if ((cflag & PARENB) == 0)
        return 0;
    const bool odd = (cflag & PARODD) != 0;
#ifdef CMSPAR
    if ((cflag & CMSPAR) != 0)
        return odd ? 3 : 4;
#endif
    return odd ? 1 : 2;
}

// The RTS field is 2 (handshake) whenever CRTSCTS is set, whatever the line shows. Otherwise it is
// 1 only when TIOCM_RTS is up in lines. With lines at 0, both control fields stay 0.
std::uint32_t flagsOf(const termios& t, int lines)
{
    std::uint32_t flags = Binary;
    if ((t.c_iflag & INPCK) != 0)
        flags |= Parity;
    if ((t.c_cflag & CRTSCTS) != 0)
        flags |= OutxCtsFlow | (ControlHandshake << RtsControlShift);
    else if ((lines & TIOCM_RTS) != 0)
        flags |= ControlEnable << RtsControlShift;
    if ((lines & TIOCM_DTR) != 0)
        flags |= ControlEnable << DtrControlShift;
    if ((t.c_iflag & IXON) != 0)
        flags |= OutX;
    if ((t.c_iflag & IXOFF) != 0)
        flags |= InX;
    return flags;
}

} // namespace

bool termiosFromDcb(termios& t, const Dcb& dcb)
{
    const auto speed = speedForBaud(dcb.BaudRate);
    const auto size = sizeFlag(dcb.ByteSize);
    const auto parity = parityFlags(dcb.Parity);
    // Only 0 and 2 are taken. 2 sets CSTOPB and 0 leaves it clear, so 1 or any other value refuses
    // the block.
    if (!speed || !size || !parity || (dcb.StopBits != 0 && dcb.StopBits != 2))
        return false;
    // The work is done on a copy, and t is assigned only at the end, so every refusal leaves the
    // caller's termios as it was.
    termios raw = t;
    ::cfmakeraw(&raw);
    raw.c_iflag &= ~tcflag_t{IXON | IXOFF | IXANY | INPCK};
    // Input parity checking is turned on only when the block asks for it and a parity is set.
    // Parity 0 with the flag set checks nothing.
    if ((dcb.Flags & Parity) != 0 && dcb.Parity != 0)
        raw.c_iflag |= INPCK;
    raw.c_cflag &= ~tcflag_t{CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS};
#ifdef CMSPAR
    raw.c_cflag &= ~tcflag_t{CMSPAR};
#endif
    raw.c_cflag |= *size | *parity | CLOCAL | CREAD;
    if (dcb.StopBits == 2)
        raw.c_cflag |= CSTOPB;
    // With VMIN and VTIME both 0, a read returns at once with whatever has arrived, possibly
    // nothing.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::cfsetispeed(&raw, *speed) != 0 || ::cfsetospeed(&raw, *speed) != 0)
        return false;
    t = raw;
    return true;
}

ModemLineRequest modemLinesFromDcb(const Dcb& dcb)
{
    // Any nonzero two-bit control field counts as active. For example, RTS handshake (2) gives rts
    // true, just as enable (1) does.
    return {((dcb.Flags >> DtrControlShift) & 3u) != 0, ((dcb.Flags >> RtsControlShift) & 3u) != 0};
}

void dcbFromTermios(const termios& t, int modemLines, Dcb& dcb)
{
    dcb.DCBlength = sizeof(Dcb);
    // A speed missing from the table gives a baud rate of 0.
    dcb.BaudRate = baudOfSpeed(::cfgetospeed(&t));
    dcb.Flags = flagsOf(t, modemLines);
    dcb.ByteSize = byteSizeOf(t.c_cflag);
    dcb.Parity = parityOf(t.c_cflag);
    dcb.StopBits = (t.c_cflag & CSTOPB) != 0 ? 2 : 0;
    dcb.XonChar = static_cast<char>(t.c_cc[VSTART]);
    dcb.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
}

std::uint32_t baudOfSpeed(speed_t speed)
{
    for (const auto& entry : BaudTable)
        if (entry.speed == speed)
            return entry.baud;
    return 0;
}

} // namespace pom
