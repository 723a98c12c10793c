#pragma once
// Chart1 on screen. Every point lives in the ChartModel; Qt Charts only gets
// a min/max-per-pixel-column copy of the visible range, pushed with
// replace() once per event-loop turn however many changes came in it. The
// operator may zoom and pan it: that is a view over the model, and the model's
// own time window goes on moving underneath until they return to it.
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <memory>
#include <optional>
#include <utility>

#include "chart_calendar.h"
#include "datetime.h"
#include "plot_note.h"
#include "time_axis.h"

namespace pom {

class ChartInteraction;
class ChartModel;
class TimeTicksItem;

class ChartView : public QChartView {
    Q_OBJECT

public:
    // Takes the model's change listener.
    explicit ChartView(ChartModel& model, QWidget* parent = nullptr);

    // Shows the model's current state at once.
    void refresh();

    QLineSeries* series() const { return m_series; }
    QDateTimeAxis* timeAxis() const { return m_timeAxis; }
    QValueAxis* valueAxis() const { return m_valueAxis; }
    // "Brak odczytu od ..." while the thermometer is silent.
    const PlotNote& noReadingNote() const { return *m_noReadingNote; }
    // "Powiększenie — dwuklik: cały wykres" while zoomed.
    const PlotNote& zoomNote() const { return *m_zoomNote; }
    ChartModel& model() const { return m_model; }
    ChartInteraction* interaction() const { return m_interaction; }

    // The time range drawn: the operator's while zoomed, else the model's.
    // Only a range of no width is widened, so that the axis can be drawn.
    std::pair<DateTime, DateTime> shownRange() const;
    bool zoomed() const { return m_zoom.has_value(); }
    // The model's own range, widened only where it has no width.
    std::pair<DateTime, DateTime> wholeRange() const;
    // A zoom's width kept between ten seconds and the whole range's.
    double zoomWidth(double width) const;
    // Zooms to [from, to], its width kept as above around its centre.
    void showRange(DateTime from, DateTime to);
    // Back to the model's own range.
    void showRecorderRange();
    // What the x values are as dates: live, or a replay counted from its header's date.
    const ChartCalendar& calendar() const { return m_calendar; }
    // New data comes: a replay is loaded or a recording starts. Ends a zoom,
    // so that the new data is never shown through an old range.
    void setCalendar(const ChartCalendar& calendar);

private:
    void setUpChart();
    void scheduleRefresh();
    void showPoints(double from, double to);
    void showValueRange(double from, double to);
    int plotColumns() const;

    ChartModel& m_model;
    QLineSeries* m_series = nullptr;     // owned by the chart
    QDateTimeAxis* m_timeAxis = nullptr; // owned by the chart
    QValueAxis* m_valueAxis = nullptr;   // owned by the chart
    bool m_refreshPending = false;  // a refresh is posted
    int m_columns = 0;
    std::unique_ptr<PlotNote> m_noReadingNote;
    std::unique_ptr<PlotNote> m_zoomNote;
    std::optional<std::pair<DateTime, DateTime>> m_zoom;
    ChartCalendar m_calendar;
    TimeTicksItem* m_ticks = nullptr;        // owned by the chart
    ChartInteraction* m_interaction = nullptr; // a child of the view
};

} // namespace pom
