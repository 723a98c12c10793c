#pragma once
// A line of text held in a corner of a chart's plot area, wherever the plot
// area moves as the window or the axes' labels change.
#include <QColor>
#include <QObject>
#include <QString>

class QChart;
class QGraphicsSimpleTextItem;

namespace pom {

class PlotNote {
public:
    PlotNote(QChart* chart, Qt::Corner corner, const QColor& colour, bool bold = true);

    // An empty text hides the note.
    void setText(const QString& text);
    QString text() const;
    bool isShown() const;
    QColor colour() const;
    // The note's rectangle in the chart's coordinates.
    QRectF rect() const;

private:
    void place();

    QChart* m_chart;
    Qt::Corner m_corner;
    QGraphicsSimpleTextItem* m_item;  // owned by the chart
    QObject m_context;  // ends the chart's calls to this note with it
};

} // namespace pom
