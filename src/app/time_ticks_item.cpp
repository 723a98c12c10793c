#include "time_ticks_item.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "time_axis.h"

namespace pom {

namespace {
constexpr double TickLength = 5;
constexpr double LabelGap = 2; // between a tick's end and its label
constexpr qreal GridZ = 1;     // above the plot's background, below the series
constexpr double LabelPitch = 1.5; // lines of text from one label to the next, at the closest
} // namespace

TimeTicksItem::TimeTicksItem(QDateTimeAxis& axis, QChart* chart)
    : QGraphicsItem(chart), m_chart(chart), m_linePen(axis.linePen()),
      m_gridPen(axis.gridLinePen()), m_labelBrush(axis.labelsBrush()), m_labelFont(axis.labelsFont())
{
    // In scene pixels, as the chart's own texts are: a size in points would
    // grow with a printer's resolution while the layout stays in pixels.
    m_labelFont.setPixelSize(QFontInfo(m_labelFont).pixelSize());
    axis.setLineVisible(false);
    axis.setGridLineVisible(false);
    axis.setLabelsBrush(Qt::transparent);
    setZValue(GridZ);
    setAcceptedMouseButtons(Qt::NoButton);
}

void TimeTicksItem::setTicks(const TimeTicks& ticks, qint64 fromMs, qint64 toMs)
{
    m_fromMs = fromMs;
    m_toMs = toMs;
    m_atMs.clear();
    m_labels.clear();
    for (std::size_t i = 0; i < ticks.at.size(); ++i) {
        // The hour the clocks skip in spring never happens: its ticks would
        // stand on the hour after it, under the wrong label.
        const qint64 atMs = toAxisMs(ticks.at[i]);
        if (std::llround((fromAxisMs(atMs) - ticks.at[i]) * MsPerDay) != 0)
            continue;
        m_atMs.append(atMs);
        m_labels.append(QString::fromStdString(ticks.labels[i]));
    }
    update();
}

void TimeTicksItem::chartResized()
{
    prepareGeometryChange();
    update();
}

int TimeTicksItem::labelsThatFit() const
{
    const double pitch = QFontMetricsF(m_labelFont).height() * LabelPitch;
    // Labels at both ends of the plot: one more than the gaps between them.
    return static_cast<int>(m_chart->plotArea().width() / pitch) + 1;
}

QVector<double> TimeTicksItem::positions() const
{
    const QRectF plot = m_chart->plotArea();
    QVector<double> out;
    const double span = static_cast<double>(m_toMs - m_fromMs);
    for (const qint64 at : m_atMs)
        out.append(plot.left() + plot.width() * static_cast<double>(at - m_fromMs) / span);
    return out;
}

QRectF TimeTicksItem::boundingRect() const
{
    return m_chart->rect();
}

void TimeTicksItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF plot = m_chart->plotArea();
    const QVector<double> xs = positions();
    painter->save();
    painter->setPen(m_gridPen);
    for (const double x : xs)
        painter->drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter->setPen(m_linePen);
    painter->drawLine(plot.bottomLeft(), plot.bottomRight());
    for (const double x : xs)
        painter->drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + TickLength));
    // Read upwards, ending just below the tick, as the axis' own labels would.
    painter->setFont(m_labelFont);
    painter->setPen(QPen(m_labelBrush, 1));
    const QFontMetricsF metrics(m_labelFont);
    for (qsizetype i = 0; i < xs.size(); ++i) {
        const double width = metrics.horizontalAdvance(m_labels[i]);
        painter->save();
        painter->translate(xs[i], plot.bottom() + TickLength + LabelGap);
        painter->rotate(-90);
        painter->drawText(QRectF(-width, -metrics.height() / 2, width, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, m_labels[i]);
        painter->restore();
    }
    painter->restore();
}

} // namespace pom
