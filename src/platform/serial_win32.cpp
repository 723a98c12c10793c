// The serial layer on Windows: the Win32 communication calls themselves, on a
// synchronous handle, as the channel uses them, and a reopen of an unplugged
// adapter that comes back.
#include "serial_port.h"

#include "win32_api.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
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

using Clock = std::chrono::steady_clock;
// How often a lost device is looked for again.
constexpr std::chrono::milliseconds ReopenPause{1000};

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

struct PortEntry {
    HANDLE system = nullptr;  // nullptr while the device is lost
    std::string name;
    // The last ones set, for a reopen.
    std::optional<std::pair<DWORD, DWORD>> queues;
    std::optional<DCB> settings;
    std::optional<DWORD> eventMask;
    Clock::time_point lastContact{};  // the loss, or the last reopen attempt
};

// One thread at a time uses the port, as the channel does, so the table has
// no lock.
//
// A device that goes away loses its system handle but keeps ours. Later calls
// open its name again, at most once every ReopenPause, and set it up as it
// was, so recording goes on by itself when the adapter is plugged back in.
class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort() = default;
    ~Win32SerialPort() override
    {
        for (const auto& [handle, entry] : m_ports)
            if (entry.system != nullptr)
                CloseHandle(entry.system);
    }
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    SerialHandle createFile(const std::string& name) override
    {
        const HANDLE system = openDevice(name);
        if (system == nullptr)
            return InvalidHandle;
        const SerialHandle handle = freeHandle();
        PortEntry entry;
        entry.system = system;
        entry.name = name;
        m_ports.emplace(handle, std::move(entry));
        return handle;
    }

    bool setupComm(SerialHandle h, std::uint32_t inQueue, std::uint32_t outQueue) override
    {
        PortEntry* entry = find(h);
        if (entry == nullptr)
            return false;
        entry->queues = std::pair<DWORD, DWORD>{inQueue, outQueue};
        return checked(live(h), [&](HANDLE system) { return SetupComm(system, inQueue, outQueue); });
    }

    bool getCommState(SerialHandle h, Dcb& dcb) override
    {
        DCB real;
        std::memcpy(&real, &dcb, sizeof real);
        if (!checked(live(h), [&](HANDLE system) { return GetCommState(system, &real); }))
            return false;
        std::memcpy(static_cast<void*>(&dcb), &real, sizeof real);
        return true;
    }

    bool setCommState(SerialHandle h, const Dcb& dcb) override
    {
        PortEntry* entry = find(h);
        if (entry == nullptr)
            return false;
        DCB real;
        std::memcpy(&real, &dcb, sizeof real);
        entry->settings = real;
        return checked(live(h), [&](HANDLE system) { return SetCommState(system, &real); });
    }

    bool setCommMask(SerialHandle h, std::uint32_t mask) override
    {
        PortEntry* entry = find(h);
        if (entry == nullptr)
            return false;
        entry->eventMask = mask;
        return checked(live(h), [&](HANDLE system) { return SetCommMask(system, mask); });
    }

    // Waits for earlier writes, each of which its time-out bounds.
    bool flushFileBuffers(SerialHandle h) override
    {
        return checked(live(h), [](HANDLE system) { return FlushFileBuffers(system); });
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
        if (!checked(live(h), [&](HANDLE system) { return ClearCommError(system, &flags, &real); }))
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

    bool closeHandle(SerialHandle h) override
    {
        const auto it = m_ports.find(h);
        if (it == m_ports.end())
            return false;
        const HANDLE system = it->second.system;
        m_ports.erase(it);
        return system == nullptr || CloseHandle(system) != 0;
    }

private:
    // A call that reports a count through a DWORD: the count is 0 unless
    // the handle is usable and the call gave one.
    template <typename Call>
    bool withCount(SerialHandle h, std::uint32_t& count, Call call)
    {
        DWORD value = 0;
        const bool ok = checked(live(h), [&](HANDLE system) { return call(system, &value); });
        count = value;
        return ok;
    }

    // Runs a Win32 call on the entry's handle; a failure that says the
    // device has gone lets the handle go.
    template <typename Call>
    bool checked(PortEntry* entry, Call call)
    {
        if (entry == nullptr)
            return false;
        if (call(entry->system) != 0)
            return true;
        if (isLostDeviceError(GetLastError()))
            markLost(*entry);
        return false;
    }

    PortEntry* find(SerialHandle h)
    {
        const auto it = m_ports.find(h);
        return it != m_ports.end() ? &it->second : nullptr;
    }

    // The entry with a handle to use, after a reopen if it was lost and its
    // pause is over; nullptr when there is none yet.
    PortEntry* live(SerialHandle h)
    {
        PortEntry* entry = find(h);
        if (entry == nullptr || (entry->system == nullptr && !reopen(*entry)))
            return nullptr;
        return entry;
    }

    // Closed at once: Windows gives a replugged adapter its port back only
    // once nobody holds the old handle.
    static void markLost(PortEntry& entry)
    {
        CloseHandle(entry.system);
        entry.system = nullptr;
        entry.lastContact = Clock::now();
    }

    // The port set up as the channel left it; input from before the loss
    // is dropped.
    static bool reopen(PortEntry& entry)
    {
        const auto now = Clock::now();
        if (now - entry.lastContact < ReopenPause)
            return false;
        entry.lastContact = now;
        entry.system = openDevice(entry.name);
        if (entry.system == nullptr)
            return false;
        if (entry.queues)
            SetupComm(entry.system, entry.queues->first, entry.queues->second);
        if (entry.settings)
            SetCommState(entry.system, &*entry.settings);
        if (entry.eventMask)
            SetCommMask(entry.system, *entry.eventMask);
        PurgeComm(entry.system, PURGE_RXCLEAR | PURGE_TXCLEAR);
        return true;
    }

    // Never 0 (no port yet) and never InvalidHandle, whatever the system's
    // HANDLE values are.
    SerialHandle freeHandle()
    {
        while (m_nextHandle == 0 || m_nextHandle == InvalidHandle || m_ports.contains(m_nextHandle))
            ++m_nextHandle;
        return m_nextHandle++;
    }

    std::map<SerialHandle, PortEntry> m_ports;
    SerialHandle m_nextHandle = 1;
};

} // namespace

std::unique_ptr<SerialPort> makeSystemSerialPort()
{
    return std::make_unique<Win32SerialPort>();
}

} // namespace pom
