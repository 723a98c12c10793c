// The serial layer over POSIX terminals. Every wait is bounded, so that a
// vanished adapter cannot hang the caller.
#include "serial_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "line_settings_posix.h"
#include "serial_reconnect.h"

namespace pom {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds WriteBound{1000};
constexpr milliseconds DrainBound{1000};
constexpr milliseconds DrainFirstLook{1};
constexpr milliseconds DrainLongestLook{100};
// Start, 8 data bits, parity and two stop bits: the longest frame.
constexpr std::int64_t LongestFrameBits = 12;

int modemLines(int fd)
{
    int lines = 0;
    return ::ioctl(fd, TIOCMGET, &lines) == 0 ? lines : 0;
}

bool readDcb(int fd, Dcb& dcb)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    dcbFromTermios(t, modemLines(fd), dcb);
    return true;
}

bool setModemLine(int fd, int line, bool active)
{
    int bits = line;
    if (::ioctl(fd, active ? TIOCMBIS : TIOCMBIC, &bits) == 0)
        return true;
    // A pseudo-terminal has no modem lines.
    return errno == ENOTTY;
}

bool applyDcb(int fd, const Dcb& dcb)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    if (!termiosFromDcb(t, dcb)) {
        errno = EINVAL;  // settings this line cannot take; the device is still there
        return false;
    }
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        return false;
    const ModemLineRequest lines = modemLinesFromDcb(dcb);
    const bool dtrSet = setModemLine(fd, TIOCM_DTR, lines.dtr);
    const bool rtsSet = setModemLine(fd, TIOCM_RTS, lines.rts);
    return dtrSet && rtsSet;
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True when the descriptor is ready (or in error, which the next call
// reports); false on time-out.
bool waitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const std::uint8_t* data, std::uint32_t count, std::uint32_t& written)
{
    written = 0;
    const auto deadline = Clock::now() + WriteBound;
    while (written < count) {
        if (!waitReady(fd, POLLOUT, deadline))
            return false;
        const ssize_t n = ::write(fd, data + written, count - written);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (n > 0)
            written += static_cast<std::uint32_t>(n);
    }
    return true;
}

milliseconds lineTime(int bytes, int fd)
{
    termios t{};
    const std::int64_t baud = ::tcgetattr(fd, &t) == 0 ? baudOfSpeed(::cfgetospeed(&t)) : 0;
    if (baud == 0 || bytes <= 0)
        return milliseconds{0};
    return milliseconds{(bytes * LongestFrameBits * 1000 + baud - 1) / baud};
}

bool drainBlocking(int fd)
{
    while (::tcdrain(fd) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Watches the output queue rather than calling tcdrain, which could wait for
// ever on a line that no longer moves. Each look waits as long as the line
// needs to send what is still queued, and longer each time it did not move,
// so a line that has stopped costs a handful of wake-ups, not hundreds.
bool drainOutput(int fd)
{
    int pending = 0;
    if (::ioctl(fd, TIOCOUTQ, &pending) != 0)
        return (errno == ENOTTY || errno == EINVAL) && drainBlocking(fd);
    const auto deadline = Clock::now() + DrainBound + lineTime(pending, fd);
    milliseconds patience = DrainFirstLook;
    while (pending > 0) {
        const auto now = Clock::now();
        if (now >= deadline) {
            errno = ETIMEDOUT;  // a stuck line, not a lost one
            return false;
        }
        const milliseconds step = std::max(lineTime(pending, fd), patience);
        std::this_thread::sleep_for(std::min<Clock::duration>(step, deadline - now));
        patience = std::min(patience * 2, DrainLongestLook);
        if (::ioctl(fd, TIOCOUTQ, &pending) != 0)
            return false;
    }
    return true;
}

bool queueCounts(int fd, ComStat& status)
{
    int in = 0;
    int out = 0;
    if (::ioctl(fd, TIOCINQ, &in) != 0 || ::ioctl(fd, TIOCOUTQ, &out) != 0)
        return false;
    status.cbInQue = static_cast<std::uint32_t>(in);
    status.cbOutQue = static_cast<std::uint32_t>(out);
    return true;
}

// Takes only what has arrived; never waits for more. hungUp tells that the
// device has gone (a hang-up, or the end of its input).
bool readWaiting(int fd, std::uint8_t* data, std::uint32_t count, std::uint32_t& read, bool& hungUp)
{
    read = 0;
    hungUp = false;
    while (read < count) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        hungUp = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        const ssize_t n = ::read(fd, data + read, count - read);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN;
        // A raw terminal with nothing waiting is not reported ready, so an
        // empty read after poll said so is a hang-up.
        if (n == 0) {
            hungUp = true;
            break;
        }
        read += static_cast<std::uint32_t>(n);
    }
    return true;
}

// What a read, write or ioctl reports once its device has gone: the
// descriptor is of no more use, though the device may come back.
bool isLostDeviceError(int err)
{
    return err == EIO || err == ENXIO || err == ENODEV || err == EBADF;
}

bool claimTerminal(int fd)
{
    if (::isatty(fd) == 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return false;
    // Root passes TIOCEXCL by; the lock keeps a second recorder out even then.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0)
        return false;
    // A device just opened starts with empty queues, as serial drivers do on
    // their first open; a pseudo-terminal kept open by its other side would
    // otherwise hand over bytes that arrived before.
    ::tcflush(fd, TCIOFLUSH);
    return true;
}

// Without O_NONBLOCK a port without carrier could block the open itself.
int openDevice(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Nothing to undo on failure: TIOCEXCL comes last, and clearing it here
    // would unlock a port that another recorder holds.
    if (!claimTerminal(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void releaseDevice(int fd)
{
    // The exclusive flag outlives the descriptor while the terminal exists (a
    // pseudo-terminal whose other side is open), and would refuse the next
    // open to anyone but root.
    ::ioctl(fd, TIOCNXCL);
    // Bytes stuck on a dead line must not make close wait for them.
    ::tcflush(fd, TCOFLUSH);
    ::close(fd);
}

// The descriptors under the handle table.
struct PosixDevices {
    using Native = int;
    static constexpr int None = -1;

    int open(const std::string& path) { return openDevice(path); }
    void release(int fd) { releaseDevice(fd); }
    // As OpenPort applies them: a failure leaves the port in use.
    void restore(int fd, const PortSetup& setup)
    {
        if (setup.settings)
            applyDcb(fd, *setup.settings);
    }
    bool lastCallLost() { return isLostDeviceError(errno); }
};

using PosixTable = ReconnectTable<PosixDevices>;
using PortEntry = PosixTable::Entry;

// Handles stay valid while their device is away; see ReconnectTable. A
// handle is opened again through the link or device it was opened by, so a
// link now pointing at the returned device leads there.
class PosixSerialPort final : public SerialPort {
public:
    explicit PosixSerialPort(std::string linksDirectory)
        : m_links(std::move(linksDirectory)), m_ports(PosixDevices{})
    {
    }

    SerialHandle createFile(const std::string& name) override
    {
        const std::string path = deviceForPortNumber(portNumberFromName(name), m_links);
        return path.empty() ? InvalidHandle : m_ports.open(path);
    }

    bool setupComm(SerialHandle h, std::uint32_t, std::uint32_t) override
    {
        // The terminal's own queues are larger than any size asked for.
        return m_ports.live(h) != nullptr;
    }

    bool getCommState(SerialHandle h, Dcb& dcb) override
    {
        return m_ports.checked(h, [&](int fd) { return readDcb(fd, dcb); });
    }

    bool setCommState(SerialHandle h, const Dcb& dcb) override
    {
        PortEntry* entry = m_ports.find(h);
        if (entry == nullptr)
            return false;
        entry->setup.settings = dcb;
        return m_ports.checked(h, [&](int fd) { return applyDcb(fd, dcb); });
    }

    bool setCommMask(SerialHandle h, std::uint32_t mask) override
    {
        PortEntry* entry = m_ports.find(h);
        if (entry == nullptr)
            return false;
        entry->setup.eventMask = mask;
        return true;
    }

    bool flushFileBuffers(SerialHandle h) override
    {
        return m_ports.checked(h, [](int fd) { return drainOutput(fd); });
    }

    bool writeFile(SerialHandle h, const std::uint8_t* data, std::uint32_t count,
                   std::uint32_t& written) override
    {
        written = 0;
        return m_ports.checked(h, [&](int fd) { return writeAll(fd, data, count, written); });
    }

    bool waitCommEvent(SerialHandle h, std::uint32_t& eventMask) override
    {
        eventMask = 0;
        PortEntry* entry = m_ports.live(h);
        // Transmit-empty is the only event there is to wait for here.
        if (entry == nullptr || (entry->setup.eventMask.value_or(0) & EV_TXEMPTY) == 0)
            return false;
        if (!drainOutput(entry->native))
            return m_ports.failed(*entry);
        eventMask = EV_TXEMPTY;
        return true;
    }

    bool clearCommError(SerialHandle h, std::uint32_t& errors, ComStat& status) override
    {
        errors = 0;
        status = ComStat{};
        PortEntry* entry = m_ports.live(h);
        if (entry != nullptr && queueCounts(entry->native, status))
            return true;
        status = ComStat{};
        return entry != nullptr && m_ports.failed(*entry);
    }

    bool readFile(SerialHandle h, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) override
    {
        read = 0;
        PortEntry* entry = m_ports.live(h);
        if (entry == nullptr)
            return false;
        bool hungUp = false;
        if (!readWaiting(entry->native, data, count, read, hungUp))
            return m_ports.failed(*entry);
        // What arrived before the hang-up is still a reply.
        if (hungUp)
            m_ports.markLost(*entry);
        return true;
    }

    bool closeHandle(SerialHandle h) override { return m_ports.close(h); }

private:
    std::string m_links;
    PosixTable m_ports;
};

} // namespace

std::unique_ptr<SerialPort> makePosixSerialPort(std::string linksDirectory)
{
    return std::make_unique<PosixSerialPort>(std::move(linksDirectory));
}

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return makePosixSerialPort(portLinksDirectory());
}

} // namespace pom
