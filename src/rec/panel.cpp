/*
 * Keeps the headless panel's control states and the chart's axis, each behind its own mutex. A
 * control gets an entry in m_state on first use, with the State defaults of empty text, unchecked,
 * enabled and visible, because operator[] inserts. setText and setNoReadingNote compare and store
 * under the lock, then call their handler after releasing it. A handler can therefore call back
 * into the object without deadlock, and an unchanged value calls no handler.
 */
#include "panel.h"

#include "errors.h"

namespace pom::rec {

std::string Panel::text(Ctl c)
{
    std::lock_guard lock(m_mutex);
    return m_state[c].text;
}

void Panel::setText(Ctl c, const std::string& t)
{
    {
        std::lock_guard lock(m_mutex);
        // When the same text is set again, the handler is not run, so reloading an unchanged
        // interval field does not disturb the wait in progress.
        if (m_state[c].text == t)
            return;
        m_state[c].text = t;
    }
    if (m_changed)
        m_changed(c, t);
}

bool Panel::checked(Ctl c)
{
    std::lock_guard lock(m_mutex);
    return m_state[c].checked;
}

void Panel::setChecked(Ctl c, bool on)
{
    std::lock_guard lock(m_mutex);
    m_state[c].checked = on;
}

bool Panel::enabled(Ctl c)
{
    std::lock_guard lock(m_mutex);
    return m_state[c].enabled;
}

void Panel::setEnabled(Ctl c, bool on)
{
    std::lock_guard lock(m_mutex);
    m_state[c].enabled = on;
}

bool Panel::visible(Ctl c)
{
    std::lock_guard lock(m_mutex);
    return m_state[c].visible;
}

void Panel::setVisible(Ctl c, bool on)
{
    std::lock_guard lock(m_mutex);
    m_state[c].visible = on;
}

void Panel::setToolTip(Ctl c, const std::string& t)
{
    std::lock_guard lock(m_mutex);
    m_state[c].toolTip = t;
}

std::string Panel::toolTip(Ctl c)
{
    std::lock_guard lock(m_mutex);
    return m_state[c].toolTip;
}

void Panel::takeSettings(Panel& from)
{
    // Each setText runs the change handler only for a field that differs. If Edit1 keeps its old
    // value, nothing fires for it.
    for (const Ctl c : {Ctl::Edit4, Ctl::Edit5, Ctl::Edit10, Ctl::Edit1, Ctl::Edit2})
        setText(c, from.text(c));
    for (const Ctl c : {Ctl::CheckBox1, Ctl::CheckBox2, Ctl::CheckBox3})
        setChecked(c, from.checked(c));
    // The colour is atomic and is copied without the mutex.
    setSelectedColour(from.selectedColour());
}

std::string AxisChart::title()
{
    std::lock_guard lock(m_mutex);
    return m_title;
}

void AxisChart::setTitle(const std::string& firstLine)
{
    std::lock_guard lock(m_mutex);
    m_title = firstLine;
}

bool AxisChart::bottomAutomatic()
{
    std::lock_guard lock(m_mutex);
    return m_automatic;
}

void AxisChart::setBottomAutomatic(bool on)
{
    std::lock_guard lock(m_mutex);
    m_automatic = on;
}

double AxisChart::bottomMinimum()
{
    std::lock_guard lock(m_mutex);
    return m_minimum;
}

double AxisChart::bottomMaximum()
{
    std::lock_guard lock(m_mutex);
    return m_maximum;
}

// The window's chart refuses an inverted range; so does this one, so the
// time window's steps meet the same answers.
void AxisChart::setBottomMinimum(double value)
{
    std::lock_guard lock(m_mutex);
    // The bound is checked against the current maximum. Starting from 0 to 0, setBottomMinimum(5)
    // throws, so to raise the range, call setBottomMaximum(10) first and then setBottomMinimum(5).
    if (value > m_maximum)
        throw ChartError("Axis Minimum Value must be <= Maximum");
    m_minimum = value;
}

void AxisChart::setBottomMaximum(double value)
{
    std::lock_guard lock(m_mutex);
    if (value < m_minimum)
        throw ChartError("Axis Maximum Value must be >= Minimum");
    m_maximum = value;
}

void AxisChart::setNoReadingNote(const std::string& text)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_note == text)
            return;
        m_note = text;
    }
    // Called outside the lock, on the thread that set the note.
    if (m_noteChanged)
        m_noteChanged(text);
}

} // namespace pom::rec
