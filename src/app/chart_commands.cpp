/*
 * Passes the operator's chart commands on to the print, picture, statistics and CSV helpers,
 * giving each the dialogs, the view or the threshold fields it needs.
 */
#include "chart_commands.h"

#include "chart_image.h"
#include "number_text.h"
#include "print.h"
#include "range_commands.h"

namespace pom {

ChartCommands::ChartCommands(Dialogs& dialogs, Controls& controls, ChartView& view)
    : m_dialogs(dialogs), m_controls(controls), m_view(view)
{
}

ChartCommands::~ChartCommands() = default;

Printer& ChartCommands::printer()
{
    // Made on first use only; every later call returns that same printer.
    if (!m_printer)
        m_printer = std::make_unique<Printer>();
    return *m_printer;
}

void ChartCommands::Drukuj1Click()
{
    // The same printer object goes to the dialog and then to PrintChart; when the dialog answers
    // false nothing is printed.
    if (!m_dialogs.printDialog(printer()))
        return;
    PrintChart(printer(), m_view);
}

void ChartCommands::saveImage()
{
    SaveChartImageCommand(m_dialogs, m_view);
}

void ChartCommands::showStatistics()
{
    // Both fields are read and converted each time the command runs, so the latest edits are used.
    const AlarmBand band{ThresholdNumber(m_controls.text(Ctl::Edit4)), ThresholdNumber(m_controls.text(Ctl::Edit5))};
    ShowStatisticsCommand(m_view, band);
}

void ChartCommands::exportCsv()
{
    ExportCsvCommand(m_dialogs, m_view);
}

} // namespace pom
