/*
 * Picks the stored readings a chart command works on and runs the statistics and CSV commands over
 * them: shownReadings cuts the model's points to the view's shown range, and the export uses that
 * cut only while the view is zoomed.
 */
#include "range_commands.h"

#include "chart_calendar.h"
#include "chart_model.h"
#include "chart_view.h"
#include "csv_export.h"
#include "dialogs.h"
#include "stats_dialog.h"

namespace pom {

std::span<const ChartPoint> shownReadings(const ChartView& view)
{
    const auto [from, to] = view.shownRange();
    return pointsIn(view.model().points(), from, to);
}

std::span<const ChartPoint> exportedReadings(const ChartView& view)
{
    if (view.zoomed())
        return shownReadings(view);
    return view.model().points();
}

std::vector<StatsRow> shownRangeRows(const ChartView& view, const AlarmBand& band)
{
    return statsRows(rangeStats(shownReadings(view), band), band, view.calendar());
}

void ShowStatisticsCommand(ChartView& view, const AlarmBand& band)
{
    StatsDialog dialog(shownRangeRows(view, band), view.window());
    dialog.exec();
}

void ExportCsvCommand(Dialogs& dialogs, ChartView& view)
{
    const std::optional<ChosenFile> chosen = dialogs.saveCsvFileName();
    if (!chosen)
        return;
    const ChartCalendar calendar = view.calendar();
    SaveCsv(chosen->name, exportedReadings(view),
            [&calendar](double x) { return calendarMoment(calendar, x); },
            chosen->filter == 1 ? CsvKind::Spreadsheet : CsvKind::Iso);
}

} // namespace pom
