#include "crossing.h"

#include "chart_model.h"
#include "errors.h"

namespace pom {

CrossingDisplay::CrossingDisplay(UiQueue& ui, Controls& controls, Chart& chart, const ControlMirror* mirror)
    : m_ui(ui), m_targetControls(controls), m_targetChart(chart), m_mirror(mirror)
{
}

void CrossingDisplay::later(std::function<void()> write)
{
    // No lock is taken, because the UI thread never sees this vector. It only gets the batch that
    // hand() moves out.
    m_writes.push_back(std::move(write));
}

void CrossingDisplay::hand()
{
    // A failure from an earlier batch surfaces before a new batch is posted. Since across() calls
    // hand() first, every read across reports it too.
    rethrowFailure();
    if (m_writes.empty())
        return;
    // The task captures this, so the display must outlive every posted batch. Writes run in the
    // order later() received them.
    m_ui.post([this, writes = std::move(m_writes)] { runWrites(writes); });
    // A moved-from vector is valid but unspecified, so clear() makes sure the next batch starts
    // empty.
    m_writes.clear();
}

void CrossingDisplay::rethrowFailure()
{
    std::lock_guard lock(m_failureMutex);
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

// The writes were judged by the worker already: a chart or alarm write the
// worker's copy let through but the window refuses costs that write only, as
// it would have in the cycle. Anything else is kept for the worker.
void CrossingDisplay::runWrites(const std::vector<std::function<void()>>& writes)
{
    for (const auto& write : writes) {
        try {
            write();
        } catch (const Error&) {
        } catch (...) {
            std::lock_guard lock(m_failureMutex);
            // Only the first failure is kept. Later ones are dropped until the worker takes it.
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }
}

// On the UI thread, with the worker waiting: the axis copy is renewed here.
void CrossingDisplay::callOnUi(const std::function<void()>& f)
{
    f();
    // The copy is renewed after f, so it reflects whatever f changed. For example, if the chart is
    // fixed at 0..60, this gives Axis{true, 0, 60}, and later bottomMinimum() returns 0 without
    // crossing.
    const bool fixed = !m_targetChart.bottomAutomatic();
    m_axis = fixed ? Axis{true, m_targetChart.bottomMinimum(), m_targetChart.bottomMaximum()} : Axis{};
}

// Controls: a text or check mark the window mirrors is read there, unless
// the worker wrote it since its last call across, which alone waits until
// every write before it is in.

void CrossingDisplay::GatheredControls::write(Ctl c, std::function<void(Controls&)> call)
{
    // Marking the control before queueing matters. For example, after setText(Edit3, "21.5"), a
    // text(Edit3) call skips the stale mirror and goes across, where hand() delivers the write
    // first.
    m_d.m_pending.insert(c);
    m_d.later([this, call = std::move(call)] { call(m_d.m_targetControls); });
}

std::string CrossingDisplay::GatheredControls::text(Ctl c)
{
    // A null mirror, or a control the mirror does not hold, falls through to a read across.
    if (m_d.m_mirror && !m_d.pending(c))
        if (auto t = m_d.m_mirror->text(c))
            return *t;
    return m_d.across([&] { return m_d.m_targetControls.text(c); });
}

bool CrossingDisplay::GatheredControls::checked(Ctl c)
{
    if (m_d.m_mirror && !m_d.pending(c))
        if (auto on = m_d.m_mirror->checked(c))
            return *on;
    return m_d.across([&] { return m_d.m_targetControls.checked(c); });
}

void CrossingDisplay::GatheredControls::setText(Ctl c, const std::string& t)
{
    write(c, [c, t](Controls& to) { to.setText(c, t); });
}

void CrossingDisplay::GatheredControls::setChecked(Ctl c, bool on)
{
    write(c, [c, on](Controls& to) { to.setChecked(c, on); });
}

bool CrossingDisplay::GatheredControls::enabled(Ctl c)
{
    // Enabled and visible states are not mirrored, so these reads always cross.
    return m_d.across([&] { return m_d.m_targetControls.enabled(c); });
}

void CrossingDisplay::GatheredControls::setEnabled(Ctl c, bool on)
{
    write(c, [c, on](Controls& to) { to.setEnabled(c, on); });
}

bool CrossingDisplay::GatheredControls::visible(Ctl c)
{
    return m_d.across([&] { return m_d.m_targetControls.visible(c); });
}

void CrossingDisplay::GatheredControls::setVisible(Ctl c, bool on)
{
    write(c, [c, on](Controls& to) { to.setVisible(c, on); });
}

void CrossingDisplay::GatheredControls::setColours(Ctl c, Colour background, Colour font)
{
    write(c, [c, background, font](Controls& to) { to.setColours(c, background, font); });
}

Colour CrossingDisplay::GatheredControls::selectedColour()
{
    return m_d.across([&] { return m_d.m_targetControls.selectedColour(); });
}

void CrossingDisplay::GatheredControls::setSelectedColour(Colour colour)
{
    // The selected colour is recorded as a pending write of ColorBox1, so a mirror read of
    // ColorBox1 goes across until the next call across.
    write(Ctl::ColorBox1, [colour](Controls& to) { to.setSelectedColour(colour); });
}

void CrossingDisplay::GatheredControls::setToolTip(Ctl c, const std::string& t)
{
    write(c, [c, t](Controls& to) { to.setToolTip(c, t); });
}

// Chart: a fixed time axis is read from the worker's copy, which refuses a
// range as the chart does; everything else is read across.

void CrossingDisplay::GatheredChart::write(std::function<void(Chart&)> call)
{
    // Chart writes mark nothing pending, because every chart read without an axis copy goes across
    // and so comes after them.
    m_d.later([this, call = std::move(call)] { call(m_d.m_targetChart); });
}

std::string CrossingDisplay::GatheredChart::title()
{
    return m_d.across([&] { return m_d.m_targetChart.title(); });
}

void CrossingDisplay::GatheredChart::setTitle(const std::string& t)
{
    write([t](Chart& to) { to.setTitle(t); });
}

bool CrossingDisplay::GatheredChart::bottomAutomatic()
{
    // A known copy means the axis is fixed, so the answer needs no crossing.
    if (m_d.m_axis.known)
        return false;
    return m_d.across([&] { return m_d.m_targetChart.bottomAutomatic(); });
}

void CrossingDisplay::GatheredChart::setBottomAutomatic(bool on)
{
    // This runs across instead of being gathered, so callOnUi renews m_axis right away. Switching
    // to automatic makes the copy unknown, and switching off captures the current range.
    m_d.across([&] { m_d.m_targetChart.setBottomAutomatic(on); });
}

double CrossingDisplay::GatheredChart::bottomMinimum()
{
    if (m_d.m_axis.known)
        return m_d.m_axis.minimum;
    return m_d.across([&] { return m_d.m_targetChart.bottomMinimum(); });
}

double CrossingDisplay::GatheredChart::bottomMaximum()
{
    if (m_d.m_axis.known)
        return m_d.m_axis.maximum;
    return m_d.across([&] { return m_d.m_targetChart.bottomMaximum(); });
}

void CrossingDisplay::GatheredChart::setBottomMinimum(double v)
{
    // While the axis follows the data, the chart itself judges the value. The call across then
    // refreshes the copy.
    if (!m_d.m_axis.known)
        return m_d.across([&] { m_d.m_targetChart.setBottomMinimum(v); });
    // If the check throws, neither the copy nor the batch changes. With a copy of 0..60,
    // setBottomMinimum(30) leaves 30..60 and queues the same write for the chart.
    ChartModel::requireMinimum(v, m_d.m_axis.maximum);
    m_d.m_axis.minimum = v;
    write([v](Chart& to) { to.setBottomMinimum(v); });
}

void CrossingDisplay::GatheredChart::setBottomMaximum(double v)
{
    if (!m_d.m_axis.known)
        return m_d.across([&] { m_d.m_targetChart.setBottomMaximum(v); });
    // This mirrors setBottomMinimum: it is checked against the copy's minimum and stored only if
    // accepted.
    ChartModel::requireMaximum(v, m_d.m_axis.minimum);
    m_d.m_axis.maximum = v;
    write([v](Chart& to) { to.setBottomMaximum(v); });
}

void CrossingDisplay::GatheredChart::addPoint(double x, double y)
{
    write([x, y](Chart& to) { to.addPoint(x, y); });
}

void CrossingDisplay::GatheredChart::addPoints(std::vector<ChartPoint> p)
{
    // The lambda is mutable so the points can be moved into addPoints. The gathered write runs
    // once.
    write([p = std::move(p)](Chart& to) mutable { to.addPoints(std::move(p)); });
}

void CrossingDisplay::GatheredChart::clearPoints()
{
    write([](Chart& to) { to.clearPoints(); });
}

std::size_t CrossingDisplay::GatheredChart::pointCount()
{
    return m_d.across([&] { return m_d.m_targetChart.pointCount(); });
}

Colour CrossingDisplay::GatheredChart::seriesColour()
{
    return m_d.across([&] { return m_d.m_targetChart.seriesColour(); });
}

void CrossingDisplay::GatheredChart::setSeriesColour(Colour c)
{
    write([c](Chart& to) { to.setSeriesColour(c); });
}

bool CrossingDisplay::GatheredChart::seriesActive()
{
    return m_d.across([&] { return m_d.m_targetChart.seriesActive(); });
}

void CrossingDisplay::GatheredChart::setSeriesActive(bool on)
{
    write([on](Chart& to) { to.setSeriesActive(on); });
}

void CrossingDisplay::GatheredChart::setNoReadingNote(const std::string& t)
{
    write([t](Chart& to) { to.setNoReadingNote(t); });
}

} // namespace pom
