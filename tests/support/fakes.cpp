/*
 * Implements the test fakes. Each records what the code under test asks of it and, when a Trace is
 * set, appends a short event so a test can check the order. FakeSerialPort keeps devices by port
 * number and hands out the port number + 1 as a handle. On each write it queues the responder's
 * reply into the device's waiting bytes, which readFile drains and clearCommError counts. FakeGate
 * lets the worker through a fixed number of checkpoints and turns every wait into fake-clock time.
 * FakeClock advances a calendar time in days and a steady millisecond count together.
 */
#include "fakes.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace pom::test {

void FakeClock::sleepMs(int ms)
{
    if (trace)
        trace->add("sleep " + std::to_string(ms));
    // No real sleep happens. For example, sleepMs(250) adds 250 to sleptMs, and the clocks move
    // forward by 250 ms at once.
    sleptMs += ms;
    advanceMs(ms);
}

void FakeClock::advanceMs(double ms)
{
    // m_now counts in days, so the milliseconds are divided by MsPerDay. The steady count
    // truncates, so advancing by 0.5 ms moves now but not steady.
    m_now += ms / MsPerDay;
    m_steady += static_cast<std::int64_t>(ms);
}

FakeControls::FakeControls()
{
    // The design-time values that matter to the logic. Built as strings
    // first: assigning the literals here made GCC's optimiser warn of
    // overlapping copies in a Release build.
    const std::pair<Ctl, std::string_view> texts[] = {
        {Ctl::Edit1, "0"},           {Ctl::Edit2, "0"},      {Ctl::Edit4, "25"},
        {Ctl::Edit5, "22"},          {Ctl::Edit10, "100"},   {Ctl::OpenComm, "&Połącz"},
        {Ctl::Form, "Pomiarownik"}};
    // m_state is a map. A control not listed here gets a default State on first access: empty
    // text, unchecked, enabled and visible.
    for (const auto& [control, text] : texts)
        m_state[control].text = std::string(text);
    m_state[Ctl::Label6].visible = false;
}

void FakeControls::setText(Ctl c, const std::string& t)
{
    // The text is traced before the comparison, so even an unchanged setText appears in the trace.
    if (trace)
        trace->add("text " + t);
    // An unchanged text returns without calling onChange, so the handler fires only on a real
    // change.
    if (m_state[c].text == t)
        return;
    m_state[c].text = t;
    if (onChange)
        onChange(c);
}

void FakeControls::setChecked(Ctl c, bool on)
{
    // Like setText, but untraced: an unchanged check state returns before onChange.
    if (m_state[c].checked == on)
        return;
    m_state[c].checked = on;
    if (onChange)
        onChange(c);
}

void FakeControls::setVisible(Ctl c, bool on)
{
    if (trace)
        trace->add(std::string(on ? "show" : "hide"));
    // There is no change check, and the trace records only show or hide, not which control.
    m_state[c].visible = on;
}

void FakeControls::setColours(Ctl c, Colour background, Colour font)
{
    // Only the background colour goes into the trace.
    if (trace)
        trace->add("colours " + std::to_string(background));
    m_state[c].background = background;
    m_state[c].font = font;
}

void FakeDialogs::message(const std::string& text, const std::string& title)
{
    shown.push_back({"message", text, title});
}

void FakeDialogs::error(const std::string& text)
{
    shown.push_back({"error", text, ""});
}

void FakeDialogs::applicationError(const std::string& text)
{
    shown.push_back({"applicationError", text, "Application Error"});
}

bool FakeDialogs::confirm(const std::string& text, const std::string& title)
{
    shown.push_back({"confirm", text, title});
    return confirmAnswer;
}

std::optional<std::string> FakeDialogs::openFileName()
{
    // Returns the queued name and clears it. A second dialog without a new nextOpen returns
    // nullopt, as if cancelled.
    return std::exchange(nextOpen, std::nullopt);
}

std::optional<std::string> FakeDialogs::saveFileName()
{
    return std::exchange(nextSave, std::nullopt);
}

std::optional<ChosenFile> FakeDialogs::saveCsvFileName()
{
    // The filter is taken and reset even when no save name is queued.
    const std::size_t filter = std::exchange(nextFilter, 0);
    const std::optional<std::string> name = saveFileName();
    return name ? std::optional<ChosenFile>(ChosenFile{*name, filter}) : std::nullopt;
}

void FakeDialogs::beep()
{
    ++beeps;
    if (trace)
        trace->add("beep");
}

// The print dialog.
bool FakeDialogs::printDialog(Printer&)
{
    shown.push_back({"print", "", ""});
    return printAnswer;
}

FakeSerialPort::Device& FakeSerialPort::add(int portNumber, Responder responder)
{
    // operator[] creates the device, or replaces only the responder of an existing one; its
    // written bytes, queue and open flag stay.
    Device& d = m_devices[portNumber];
    d.responder = std::move(responder);
    return d;
}

FakeSerialPort::Device* FakeSerialPort::byHandle(SerialHandle h)
{
    // Undoes the + 1 that createFile adds. For example, port 3 opens as handle 4, which looks up
    // device 3.
    const auto it = m_devices.find(static_cast<int>(h) - 1);
    return it == m_devices.end() ? nullptr : &it->second;
}

SerialHandle FakeSerialPort::createFile(const std::string& name)
{
    // Counted before any check, so failed attempts are counted too.
    ++opens;
    const auto n = portNumberFromName(name);
    const auto it = m_devices.find(static_cast<int>(n));
    // An unknown port, or one already open, gives InvalidHandle. A second open of a port fails
    // until closeHandle.
    if (it == m_devices.end() || it->second.open)
        return InvalidHandle;
    it->second.open = true;
    return static_cast<SerialHandle>(n + 1);
}

bool FakeSerialPort::getCommState(SerialHandle h, Dcb& dcb)
{
    Device* d = byHandle(h);
    if (d)
        dcb = d->dcb;
    return d != nullptr;
}

bool FakeSerialPort::setCommState(SerialHandle h, const Dcb& dcb)
{
    Device* d = byHandle(h);
    if (d)
        d->dcb = dcb;
    return d != nullptr;
}

bool FakeSerialPort::writeFile(SerialHandle h, const std::uint8_t* data, std::uint32_t count,
                               std::uint32_t& written)
{
    Device* d = byHandle(h);
    written = 0;
    if (!d)
        return false;
    const std::vector<std::uint8_t> bytes(data, data + count);
    if (trace)
        trace->add("send " + std::string(bytes.begin(), bytes.end()));
    d->written.insert(d->written.end(), bytes.begin(), bytes.end());
    // The reply is queued at the moment of the write. Without a responder, nothing ever becomes
    // readable.
    if (d->responder) {
        const auto reply = d->responder(bytes);
        d->waiting.insert(d->waiting.end(), reply.begin(), reply.end());
    }
    written = count;
    return true;
}

bool FakeSerialPort::waitCommEvent(SerialHandle h, std::uint32_t& mask)
{
    Device* d = byHandle(h);
    if (!d)
        return false;
    // A test sets failingWaits to N to make the next N waits fail. After that, every wait reports
    // the transmit buffer empty.
    if (d->failingWaits > 0) {
        --d->failingWaits;
        return false;
    }
    mask = EV_TXEMPTY;
    return true;
}

bool FakeSerialPort::clearCommError(SerialHandle h, std::uint32_t& errors, ComStat& status)
{
    Device* d = byHandle(h);
    errors = 0;
    if (!d)
        return false;
    status.cbInQue = static_cast<std::uint32_t>(d->waiting.size());
    return true;
}

bool FakeSerialPort::readFile(SerialHandle h, std::uint8_t* data, std::uint32_t count,
                              std::uint32_t& read)
{
    Device* d = byHandle(h);
    read = 0;
    if (!d)
        return false;
    if (trace)
        trace->add("read");
    // Copies at most count bytes, fewer if fewer are waiting. With none waiting it still returns
    // true, with read 0.
    while (read < count && !d->waiting.empty()) {
        data[read++] = d->waiting.front();
        d->waiting.pop_front();
    }
    return true;
}

bool FakeSerialPort::closeHandle(SerialHandle h)
{
    Device* d = byHandle(h);
    // Counted before the handle is checked, so closes of unknown handles count too.
    ++closes;
    if (!d)
        return false;
    d->open = false;
    return true;
}

FakeSerialPort::Responder answer(const std::string& text)
{
    // The text is captured by copy and the query bytes are ignored, so every write gets the same
    // reply.
    return [text](const std::vector<std::uint8_t>&) {
        return std::vector<std::uint8_t>(text.begin(), text.end());
    };
}

bool FakeGate::checkpoint()
{
    if (atCheckpoint)
        atCheckpoint();
    // Post-decrement: with 2 checkpoints, the first two calls return true and every later one
    // false. atCheckpoint runs on each call, failing ones included.
    return m_left-- > 0;
}

bool FakeGate::wait(int ms)
{
    if (trace)
        trace->add("wait " + std::to_string(ms));
    m_clock.advanceMs(ms);
    return true;
}

bool FakeGate::waitFollowing(const std::function<std::int32_t()>& lengthMs)
{
    // Without duringWait, the length is read once and waited in one step.
    if (!duringWait)
        return wait(lengthMs());
    if (trace)
        trace->add("wait " + std::to_string(lengthMs()));
    const std::int64_t start = m_clock.steadyMs();
    for (;;) {
        const std::int64_t elapsed = m_clock.steadyMs() - start;
        // The length is read again on each step, so a test that shortens it below the elapsed time
        // ends the wait here.
        if (elapsed >= lengthMs())
            return true;
        duringWait(elapsed);
        // Checked again after duringWait, which may have changed the length. Each step is
        // min(left, waitStepMs), so the clock never overshoots. For example, length 25 with step
        // 10 calls duringWait at 0, 10 and 20, advances 10, 10 and 5, and returns at 25.
        const std::int64_t left = lengthMs() - elapsed;
        if (left <= 0)
            return true;
        m_clock.advanceMs(static_cast<double>(std::min<std::int64_t>(left, waitStepMs)));
    }
}

} // namespace pom::test
