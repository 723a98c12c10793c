/*
 * Tracks a run of cycles without a reply. NoteNoReply counts silent cycles and puts up the chart
 * note when the count reaches SilentCyclesBeforeNote, and NoteReply clears that note only if it
 * was put up, then resets the count.
 */
#include "silence.h"

namespace pom {

void NoteReply(SilenceWatch& watch, Controls& controls, Chart& chart, DateTime readAt,
               const RegionalFormats& formats)
{
    if (watch.silentCycles >= SilentCyclesBeforeNote)
        chart.setNoReadingNote("");
    watch.silentCycles = 0;
    watch.lastReading = readAt;
    controls.setToolTip(Ctl::Edit3, "Odczyt z godziny " + formatTime(readAt, formats));
}

void NoteNoReply(SilenceWatch& watch, Chart& chart, DateTime measuringStart,
                 const RegionalFormats& formats)
{
    // Once the count reaches the threshold it stops growing, so the note is set once. From 0 the
    // count goes to 1 and returns; from 1 it goes to 2 and the note is set.
    if (watch.silentCycles >= SilentCyclesBeforeNote || ++watch.silentCycles < SilentCyclesBeforeNote)
        return;
    chart.setNoReadingNote("Brak odczytu od "
                           + formatTime(watch.lastReading.value_or(measuringStart), formats));
}

} // namespace pom
