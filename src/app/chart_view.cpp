#include "chart_view.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "chart_interaction.h"
#include "chart_model.h"
#include "qt_colour.h"
#include "time_axis.h"
#include "time_ticks.h"
#include "time_ticks_item.h"
#include "value_ticks.h"

namespace pom {

namespace {

constexpr double EmptyWidth = 5 * MinuteInDays; // a range of no width: a few minute ticks
constexpr double NarrowestZoom = 10 * MinuteInDays / 60; // ten seconds
constexpr double EmptyLow = 0.0;         // the left axis without visible points
constexpr double EmptyHigh = 30.0;
constexpr int SeriesWidth = 2;

} // namespace

ChartView::ChartView(ChartModel& model, QWidget* parent) : QChartView(parent), m_model(model)
{
    setUpChart();
    m_interaction = new ChartInteraction(*this);
    // A new width means new pixel columns; anything else leaves the copy valid.
    connect(chart(), &QChart::plotAreaChanged, this, [this] {
        m_ticks->chartResized();
        if (plotColumns() != m_columns)
            scheduleRefresh();
    });
    // The view may go before the model or after it (a window's members go
    // before its child widgets): the listener checks that the view is still
    // there, and the view never touches the model on its way out.
    m_model.setChangeListener([view = QPointer<ChartView>(this)] {
        if (view)
            view->scheduleRefresh();
    });
    refresh();
}

void ChartView::setUpChart()
{
    QChart* c = chart();
    c->legend()->hide();
    // The view paints the chart's plain white background as one rectangle;
    // the chart's own is a rounded shape that the raster engine fills span
    // by span, spread over helper threads, at every repaint.
    c->setBackgroundVisible(false);
    setBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundBrush(Qt::white);
    c->setPlotAreaBackgroundVisible(true);

    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setFormat("hh:mm");
    m_timeAxis->setLabelsAngle(-90);
    m_timeAxis->setTitleText("Godzina");
    m_valueAxis = new QValueAxis;
    m_valueAxis->setTitleText("Temperatura [C]");
    m_valueAxis->setLabelFormat("%.1f");
    m_valueAxis->setTickType(QValueAxis::TicksDynamic);
    m_valueAxis->setTickAnchor(0.0);
    c->addAxis(m_timeAxis, Qt::AlignBottom);
    c->addAxis(m_valueAxis, Qt::AlignLeft);

    m_series = new QLineSeries;
    m_series->setName(QString::fromUtf8("Kanał 1"));
    m_series->setPointsVisible(false);
    m_series->setPointLabelsVisible(false);
    c->addSeries(m_series);
    m_series->attachAxis(m_timeAxis);
    m_series->attachAxis(m_valueAxis);
    m_noReadingNote = std::make_unique<PlotNote>(c, Qt::TopRightCorner, QColor(Qt::red));
    // The top-left corner: the top-right one tells of a silent thermometer.
    m_zoomNote = std::make_unique<PlotNote>(c, Qt::TopLeftCorner, QColor(Qt::black), false);
    // The axis' own ticks fall at even fractions of its range; ours fall on
    // round moments. Its labels stay, unseen, to keep their room in the layout.
    m_ticks = new TimeTicksItem(*m_timeAxis, c);
}

std::pair<DateTime, DateTime> ChartView::shownRange() const
{
    return m_zoom ? *m_zoom : wholeRange();
}

std::pair<DateTime, DateTime> ChartView::wholeRange() const
{
    auto [from, to] = m_model.bottomRange();
    if (!(to > from)) { // an axis needs a width; centre a single moment
        if (m_model.pointCount() > 0)
            from -= EmptyWidth / 2;
        to = from + EmptyWidth;
    }
    return {from, to};
}

double ChartView::zoomWidth(double width) const
{
    const auto [from, to] = wholeRange();
    return std::clamp(width, NarrowestZoom, std::max(to - from, NarrowestZoom));
}

void ChartView::showRange(DateTime from, DateTime to)
{
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    const double centre = from / 2 + to / 2;
    const double half = zoomWidth(to - from) / 2;
    m_zoom = std::pair{centre - half, centre + half};
    refresh();
    m_zoomNote->setText(QString::fromUtf8("Powiększenie — dwuklik: cały wykres"));
}

void ChartView::showRecorderRange()
{
    m_zoom.reset();
    refresh();
    m_zoomNote->setText({});
}

void ChartView::setCalendar(const ChartCalendar& calendar)
{
    m_calendar = calendar;
    showRecorderRange();
}

// Once the event loop is free again, as a posted call: a sample's axis
// change and point come in one task from the worker and are drawn together,
// and the call runs before the window's low-priority repaint, so the chart
// and the reading reach the screen in one paint, in the same wake-up.
void ChartView::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_refreshPending)
            refresh();
    }, Qt::QueuedConnection);
}

int ChartView::plotColumns() const
{
    // A column as wide as the line: it shows all that such a line can, and
    // Qt Charts' cost of a repaint grows with every point it is given.
    return std::max(1, static_cast<int>(chart()->plotArea().width()) / SeriesWidth);
}

void ChartView::refresh()
{
    m_refreshPending = false;
    // Each of these makes Qt Charts lay the whole line out again, so only
    // what changed is set.
    const QString title = QString::fromStdString(m_model.title());
    if (chart()->title() != title)
        chart()->setTitle(title);
    QPen pen(toQColor(m_model.seriesColour(), palette()));
    pen.setWidth(SeriesWidth);
    if (m_series->pen() != pen)
        m_series->setPen(pen);
    if (m_series->isVisible() != m_model.seriesActive())
        m_series->setVisible(m_model.seriesActive());
    m_noReadingNote->setText(QString::fromStdString(m_model.noReadingNote()));

    const auto [from, to] = shownRange();
    // Days before 1899-12-30 count their time of day forwards, so a range
    // around 0 can come out with its ends in either order: an axis given no
    // width once stops drawing for good.
    const qint64 fromMs = toAxisMs(from);
    qint64 toMs = toAxisMs(to);
    if (toMs <= fromMs)
        toMs = fromMs + MinuteMs;
    // Qt Charts lays the whole line out again at every change of an axis:
    // emptied first, the line is laid out once, when its new points come.
    m_series->clear();
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(fromMs), QDateTime::fromMSecsSinceEpoch(toMs));
    const TimeTicks ticks = chartTicks(m_calendar, from, to, m_ticks->labelsThatFit());
    m_timeAxis->setFormat(QLatin1String(tickFormat(ticks.label)));
    m_ticks->setTicks(ticks, fromMs, toMs);
    const auto values = m_model.yRange(from, to);
    if (values)
        showValueRange(values->first, values->second);
    else
        showValueRange(EmptyLow, EmptyHigh);
    showPoints(from, to);
}

void ChartView::showPoints(double from, double to)
{
    m_columns = plotColumns();
    const std::vector<ChartPoint> points = m_model.decimated(from, to, m_columns);
    QList<QPointF> shown;
    shown.reserve(static_cast<qsizetype>(points.size()));
    for (const ChartPoint& p : points)
        shown.append(QPointF(static_cast<double>(toAxisMs(p.x)), p.y));
    m_series->replace(shown);
}

void ChartView::showValueRange(double from, double to)
{
    if (!std::isfinite(to - from))
        return showValueRange(EmptyLow, EmptyHigh);
    const ValueScale scale = valueScale(from, to);
    m_valueAxis->setTickInterval(scale.step);
    m_valueAxis->setRange(scale.low, scale.high);
}

} // namespace pom
