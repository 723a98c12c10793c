#pragma once
// The time axis' ticks, grid lines and labels, drawn at round moments over
// the plot area of the chart that owns the item.
#include <QBrush>
#include <QFont>
#include <QGraphicsItem>
#include <QPen>
#include <QStringList>
#include <QVector>

#include "time_ticks.h"

class QDateTimeAxis;
class QChart;

namespace pom {

class TimeTicksItem : public QGraphicsItem {
public:
    // Takes over drawing the axis' line, ticks, grid and labels; the axis
    // keeps its title and the room of its labels.
    TimeTicksItem(QDateTimeAxis& axis, QChart* chart);

    // The ticks of the range whose ends are at fromMs and toMs on the axis.
    void setTicks(const TimeTicks& ticks, qint64 fromMs, qint64 toMs);
    // The chart's size or plot area changed.
    void chartResized();
    const QStringList& labels() const { return m_labels; }
    // How many labels the plot's width holds without any two touching: they
    // read upwards, so each takes a line's height across the axis.
    int labelsThatFit() const;
    // The ticks' places across the plot, in the chart's coordinates.
    QVector<double> positions() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QChart* m_chart;
    QPen m_linePen;
    QPen m_gridPen;
    QBrush m_labelBrush;
    QFont m_labelFont;
    QVector<qint64> m_atMs;
    QStringList m_labels;
    qint64 m_fromMs = 0;
    qint64 m_toMs = 1;
};

} // namespace pom
