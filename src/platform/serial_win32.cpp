// The serial layer on Windows: the Win32 communication calls themselves, on a
// synchronous handle, as the channel uses them, and a reopen of an unplugged
// adapter that comes back.
#include "serial_port.h"
#include "serial_reconnect.h"

#include "win32_api.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace pom {

namespace {

// Our Dcb mirrors DCB byte for byte, its flags word being DCB's bit-fields,
// so the whole block is copied as it is.
static_assert(sizeof(DCB) == 28 && sizeof(Dcb) == sizeof(DCB));
static_assert(offsetof(DCB, BaudRate) == offsetof(Dcb, BaudRate));
static_assert(offsetof(DCB, wReserved) == offsetof(Dcb, wReserved));
static_assert(offsetof(DCB, ByteSize) == offsetof(Dcb, ByteSize));
static_assert(offsetof(DCB, StopBits) == offsetof(Dcb, StopBits));
static_assert(offsetof(DCB, EvtChar) == offsetof(Dcb, EvtChar));
static_assert(offsetof(DCB, wReserved1) == offsetof(Dcb, wReserved1));
static_assert(sizeof(COMSTAT) == sizeof(ComStat) && offsetof(COMSTAT, cbInQue) == offsetof(ComStat, cbInQue));
static_assert(EV_TXEMPTY == 4);

// A write may keep bytes back for at most this long plus its line time; a
// byte at 2400 baud takes about 4.2 ms.
constexpr DWORD WriteTimeoutConstantMs = 1000;
constexpr DWORD WriteTimeoutPerByteMs = 10;

// Reads return at once with what has arrived; writes give up after their
// time-out, and their unsent bytes with them.
void boundWaits(HANDLE h)
{
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutMultiplier = WriteTimeoutPerByteMs;
    timeouts.WriteTotalTimeoutConstant = WriteTimeoutConstantMs;
    SetCommTimeouts(h, &timeouts);
}

// What a call reports once its device has gone (an unplugged adapter): the
// handle is of no more use, though the device may come back under its name.
bool isLostDeviceError(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_GEN_FAILURE:
    case ERROR_OPERATION_ABORTED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEVICE_REMOVED:
        return true;
    default:
        return false;
    }
}

HANDLE openDevice(const std::string& name)
{
    const HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    boundWaits(h);
    return h;
}

// The system handles under the handle table.
struct Win32Devices {
    using Native = HANDLE;
    static constexpr HANDLE None = nullptr;

    HANDLE open(const std::string& name) { return openDevice(name); }
    void release(HANDLE system) { CloseHandle(system); }
    // The port set up as the channel left it; input from before the loss
    // is dropped.
    void restore(HANDLE system, const PortSetup& setup)
    {
        if (setup.queues)
            SetupComm(system, setup.queues->first, setup.queues->second);
        if (setup.settings) {
            DCB real;
            std::memcpy(&real, &*setup.settings, sizeof real);
            SetCommState(system, &real);
        }
        if (setup.eventMask)
            SetCommMask(system, *setup.eventMask);
        PurgeComm(system, PURGE_RXCLEAR | PURGE_TXCLEAR);
    }
    bool lastCallLost() { return isLostDeviceError(GetLastError()); }
};

using Win32Table = ReconnectTable<Win32Devices>;
using PortEntry = Win32Table::Entry;

// Handles stay valid while their adapter is unplugged; see ReconnectTable.
// Windows gives a replugged adapter its COM name back only once nobody holds
// the old handle, which markLost lets go at once.
class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort() : m_ports(Win32Devices{}) {}

    SerialHandle createFile(const std::string& name) override { return m_ports.open(name); }

    bool setupComm(SerialHandle h, std::uint32_t inQueue, std::uint32_t outQueue) override
    {
        PortEntry* entry = m_ports.find(h);
        if (entry == nullptr)
            return false;
        entry->setup.queues = std::pair<std::uint32_t, std::uint32_t>{inQueue, outQueue};
        return m_ports.checked(h, [&](HANDLE system) { return SetupComm(system, inQueue, outQueue); });
    }

    bool getCommState(SerialHandle h, Dcb& dcb) override
    {
        DCB real;
        std::memcpy(&real, &dcb, sizeof real);
        if (!m_ports.checked(h, [&](HANDLE system) { return GetCommState(system, &real); }))
            return false;
        std::memcpy(static_cast<void*>(&dcb), &real, sizeof real);
        return true;
    }

    bool setCommState(SerialHandle h, const Dcb& dcb) override
    {
        PortEntry* entry = m_ports.find(h);
        if (entry == nullptr)
            return false;
        DCB real;
        std::memcpy(&real, &dcb, sizeof real);
        entry->setup.settings = dcb;
        return m_ports.checked(h, [&](HANDLE system) { return SetCommState(system, &real); });
    }

    bool setCommMask(SerialHandle h, std::uint32_t mask) override
    {
        PortEntry* entry = m_ports.find(h);
        if (entry == nullptr)
            return false;
        entry->setup.eventMask = mask;
        return m_ports.checked(h, [&](HANDLE system) { return SetCommMask(system, mask); });
    }

    // Waits for earlier writes, each of which its time-out bounds.
    bool flushFileBuffers(SerialHandle h) override
    {
        return m_ports.checked(h, [](HANDLE system) { return FlushFileBuffers(system); });
    }

    bool writeFile(SerialHandle h, const std::uint8_t* data, std::uint32_t count,
                   std::uint32_t& written) override
    {
        return withCount(h, written,
                         [&](HANDLE system, DWORD* done) { return WriteFile(system, data, count, done, nullptr); });
    }

    // A synchronous WaitCommEvent has no time-out of its own. What bounds it:
    // the wait follows a write, and the driver keeps EV_TXEMPTY from the
    // moment that write's last byte has left even when the wait starts later;
    // flow control is off, so a present UART always empties; the write
    // time-outs above cap how long bytes can stay queued; and the driver of a
    // removed adapter fails the pending wait. A driver that does none of this
    // would hold the thread: a synchronous handle has no cancel of its own.
    bool waitCommEvent(SerialHandle h, std::uint32_t& eventMask) override
    {
        return withCount(h, eventMask,
                         [](HANDLE system, DWORD* events) { return WaitCommEvent(system, events, nullptr); });
    }

    bool clearCommError(SerialHandle h, std::uint32_t& errors, ComStat& status) override
    {
        errors = 0;
        status = ComStat{};
        DWORD flags = 0;
        COMSTAT real{};
        if (!m_ports.checked(h, [&](HANDLE system) { return ClearCommError(system, &flags, &real); }))
            return false;
        errors = flags;
        std::memcpy(static_cast<void*>(&status), &real, sizeof real);
        return true;
    }

    // The channel asks only for what ClearCommError reported waiting, and the
    // read time-outs return at once in any case.
    bool readFile(SerialHandle h, std::uint8_t* data, std::uint32_t count, std::uint32_t& read) override
    {
        return withCount(h, read,
                         [&](HANDLE system, DWORD* done) { return ReadFile(system, data, count, done, nullptr); });
    }

    bool closeHandle(SerialHandle h) override { return m_ports.close(h); }

private:
    // A call that reports a count through a DWORD: the count is 0 unless
    // the handle is usable and the call gave one.
    template <typename Call>
    bool withCount(SerialHandle h, std::uint32_t& count, Call call)
    {
        DWORD value = 0;
        const bool ok = m_ports.checked(h, [&](HANDLE system) { return call(system, &value); });
        count = value;
        return ok;
    }

    Win32Table m_ports;
};

} // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<Win32SerialPort>();
}

} // namespace pom
