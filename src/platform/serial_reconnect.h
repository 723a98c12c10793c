#pragma once
// The handle table under a system serial layer, and its reconnect.
//
// A device that goes away (an unplugged adapter, a closed pseudo-terminal)
// loses its system descriptor but keeps our handle. Later calls open the name
// it was opened by again, at most once every ReopenPause, and set it up as
// the channel last left it, so recording goes on by itself when the device
// comes back under that name. How a loss is recognised and how a device is
// opened and set up stay with each system's layer, given as System:
//
//   using Native = ...;                         // the system's descriptor
//   static constexpr Native None = ...;         // none: the device is lost
//   Native open(const std::string& name);       // None when it does not open
//   void release(Native native);
//   void restore(Native native, const PortSetup& setup);  // after a reopen
//   bool lastCallLost();                        // the failure just seen says
//                                               // the device has gone
//
// One thread at a time uses the port, as the channel does, so the table has
// no lock.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "serial_port.h"

namespace pom {

// How often a lost device is looked for again.
constexpr std::chrono::milliseconds ReopenPause{1000};

// What the channel last asked of a port, to be asked again after a reopen.
struct PortSetup {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> queues;
    std::optional<Dcb> settings;
    std::optional<std::uint32_t> eventMask;
};

template <typename System>
class ReconnectTable {
public:
    using Native = typename System::Native;
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Entry {
        Native native = System::None;
        std::string name;  // what it was opened by, and is opened by again
        PortSetup setup;
        TimePoint lastContact{};  // the loss, or the last reopen attempt
    };

    // now: the clock the reopen pause is counted on; tests pass their own.
    explicit ReconnectTable(System system, std::function<TimePoint()> now = [] {
        return std::chrono::steady_clock::now();
    })
        : m_system(std::move(system)), m_now(std::move(now))
    {
    }
    ~ReconnectTable()
    {
        for (auto& [handle, entry] : m_ports)
            if (entry.native != System::None)
                m_system.release(entry.native);
    }
    ReconnectTable(const ReconnectTable&) = delete;
    ReconnectTable& operator=(const ReconnectTable&) = delete;

    // InvalidHandle when the device does not open.
    SerialHandle open(const std::string& name)
    {
        const Native native = m_system.open(name);
        if (native == System::None)
            return InvalidHandle;
        const SerialHandle handle = freeHandle();
        Entry entry;
        entry.native = native;
        entry.name = name;
        m_ports.emplace(handle, std::move(entry));
        return handle;
    }

    // Whether the handle was one of ours; it is not from now on.
    bool close(SerialHandle h)
    {
        const auto it = m_ports.find(h);
        if (it == m_ports.end())
            return false;
        const Native native = it->second.native;
        m_ports.erase(it);
        if (native != System::None)
            m_system.release(native);
        return true;
    }

    // The entry, lost or not; nullptr for a handle that is not ours.
    Entry* find(SerialHandle h)
    {
        const auto it = m_ports.find(h);
        return it != m_ports.end() ? &it->second : nullptr;
    }

    // The entry with a descriptor to use, after a reopen if it was lost and
    // its pause is over; nullptr when there is none yet.
    Entry* live(SerialHandle h)
    {
        Entry* entry = find(h);
        if (entry == nullptr || (entry->native == System::None && !reopen(*entry)))
            return nullptr;
        return entry;
    }

    // Runs call on the handle's descriptor, reopened first if it was lost;
    // the call's success, or false with the descriptor let go when the
    // failure says the device has gone.
    template <typename Call>
    bool checked(SerialHandle h, Call call)
    {
        Entry* entry = live(h);
        return entry != nullptr && (static_cast<bool>(call(entry->native)) || failed(*entry));
    }

    // After a failed call on entry: false, and the descriptor is let go when
    // the failure says the device has gone.
    bool failed(Entry& entry)
    {
        if (m_system.lastCallLost())
            markLost(entry);
        return false;
    }

    // Released at once: a replugged adapter gets its device name back only
    // once nobody holds the old one.
    void markLost(Entry& entry)
    {
        if (entry.native != System::None)
            m_system.release(entry.native);
        entry.native = System::None;
        entry.lastContact = m_now();
    }

private:
    bool reopen(Entry& entry)
    {
        const TimePoint now = m_now();
        if (now - entry.lastContact < ReopenPause)
            return false;
        entry.lastContact = now;
        entry.native = m_system.open(entry.name);
        if (entry.native == System::None)
            return false;
        m_system.restore(entry.native, entry.setup);
        return true;
    }

    // Never 0 (no port yet) and never InvalidHandle, whatever the system's
    // descriptors are.
    SerialHandle freeHandle()
    {
        while (m_nextHandle == 0 || m_nextHandle == InvalidHandle || m_ports.contains(m_nextHandle))
            ++m_nextHandle;
        return m_nextHandle++;
    }

    System m_system;
    std::function<TimePoint()> m_now;
    std::map<SerialHandle, Entry> m_ports;
    SerialHandle m_nextHandle = 1;
};

} // namespace pom
