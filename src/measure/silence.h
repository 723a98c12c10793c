#pragma once
// A thermometer that stops answering must not look alive: after two cycles
// in a row without a reply the chart says since when nothing was read, until
// the next reply. The reading field keeps the last value, and its tip says
// when that value was read.
#include <optional>

#include "chart.h"
#include "controls.h"
#include "datetime.h"
#include "regional.h"

namespace pom {

constexpr int SilentCyclesBeforeNote = 2;

struct SilenceWatch {
    int silentCycles = 0;                 // in a row, since the last reply
    std::optional<DateTime> lastReading;  // none before the first reply
};

// A reply arrived and was read at readAt: Edit3's tip gives that time, and a
// note about silence goes.
void NoteReply(SilenceWatch& watch, Controls& controls, Chart& chart, DateTime readAt,
               const RegionalFormats& formats);
// A cycle without reply; the second in a row puts up "Brak odczytu od" and the
// time of the last reading, or of measuringStart when nothing was read yet.
void NoteNoReply(SilenceWatch& watch, Chart& chart, DateTime measuringStart,
                 const RegionalFormats& formats);

} // namespace pom
