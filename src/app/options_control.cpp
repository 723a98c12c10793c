/*
 * The chart option and interval field handlers: each reads the controls through the environment
 * and applies the result at once to the chart or the recorder state.
 */
#include "options_control.h"

#include "interval.h"

namespace pom {

void OptionsControl::CheckBox1Click()
{
    const bool plotting = m_env.controls.checked(Ctl::CheckBox1);
    // The colour is set before activating, so the series appears in the box's colour the moment it
    // turns on.
    m_env.chart.setSeriesColour(m_env.controls.selectedColour());
    m_env.chart.setSeriesActive(plotting);
    m_env.controls.setEnabled(Ctl::ColorBox1, plotting);
}

void OptionsControl::ColorBox1Change()
{
    m_env.chart.setSeriesColour(m_env.controls.selectedColour());
}

void OptionsControl::CheckBox2Click()
{
    const bool sliding = m_env.controls.checked(Ctl::CheckBox2);
    m_env.controls.setEnabled(Ctl::Edit10, sliding);
    m_env.controls.setEnabled(Ctl::Label3, sliding);
}

void OptionsControl::Edit1Change()
{
    IntervalFieldChanged(m_env.state, Ctl::Edit1, m_env.controls.text(Ctl::Edit1));
    // Reached only if IntervalFieldChanged returned; when it throws, the waiting run is not told.
    m_env.intervalChanged();
}

void OptionsControl::Edit2Change()
{
    IntervalFieldChanged(m_env.state, Ctl::Edit2, m_env.controls.text(Ctl::Edit2));
    m_env.intervalChanged();
}

} // namespace pom
