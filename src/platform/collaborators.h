#pragma once
// What a recording works with but does not own. Each front end names them
// once, here, and every part that records, discovers or replays takes the
// bundle by name rather than a list of the same objects by position.
#include "chart.h"
#include "controls.h"
#include "datetime.h"
#include "regional.h"
#include "serial_port.h"

namespace pom {

struct Collaborators {
    SerialPort& port;
    Controls& controls;
    Chart& chart;
    Clock& clock;
    const RegionalFormats& formats;

    // The same, with the controls and the chart reached another way: across
    // to the thread that owns them.
    Collaborators through(Controls& otherControls, Chart& otherChart) const
    {
        return {port, otherControls, otherChart, clock, formats};
    }
};

} // namespace pom
