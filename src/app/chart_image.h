#pragma once
// "Zapisz wykres jako obraz...": the chart as it is shown, as a picture.
#include <string>

namespace pom {

class ChartView;
class Dialogs;

// PNG, SVG or PDF by the name's extension; PNG for any other or none. The
// file is replaced only once the whole picture is ready; a failure raises
// Error and leaves an existing file as it was.
void SaveChartImage(ChartView& view, const std::string& fileName);

// Asks for the name, then saves; a cancelled dialog saves nothing.
void SaveChartImageCommand(Dialogs& dialogs, ChartView& view);

} // namespace pom
