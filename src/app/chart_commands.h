#pragma once
// What the operator asks of the chart: "Drukuj" from the menu, and the
// picture, the statistics and the CSV export from its context menu.
#include <memory>

#include "controls.h"
#include "dialogs.h"

namespace pom {

class ChartView;
class Printer;

class ChartCommands {
public:
    ChartCommands(Dialogs& dialogs, Controls& controls, ChartView& view);
    ~ChartCommands();
    ChartCommands(const ChartCommands&) = delete;
    ChartCommands& operator=(const ChartCommands&) = delete;

    void Drukuj1Click();
    void saveImage();
    // The thresholds as the fields hold them now, whether the alarm is on or not.
    void showStatistics();
    void exportCsv();

    // The current printer, which the print dialog sets up; kept between prints.
    Printer& printer();

private:
    Dialogs& m_dialogs;
    Controls& m_controls;
    ChartView& m_view;
    std::unique_ptr<Printer> m_printer;
};

} // namespace pom
