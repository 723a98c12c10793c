#pragma once
// The chart menu's commands over the stored readings of the shown range:
// "Statystyka widocznego zakresu..." and "Eksportuj widoczny zakres do CSV...".
#include <span>
#include <vector>

#include "chart.h"
#include "range_stats.h"

namespace pom {

class ChartView;
class Dialogs;

// The stored readings of the range the view shows.
std::span<const ChartPoint> shownReadings(const ChartView& view);
// What the export takes: the shown range while zoomed, else every reading.
std::span<const ChartPoint> exportedReadings(const ChartView& view);

// The "Statystyka" rows of the shown range against the band.
std::vector<StatsRow> shownRangeRows(const ChartView& view, const AlarmBand& band);

// Shows the "Statystyka" dialog, modal over the view's window.
void ShowStatisticsCommand(ChartView& view, const AlarmBand& band);

// Asks for the name and the kind, then writes the file; a cancelled dialog
// writes nothing. A failure raises Error.
void ExportCsvCommand(Dialogs& dialogs, ChartView& view);

} // namespace pom
