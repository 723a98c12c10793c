/*
 * Draws a short text over a chart, pinned a few pixels inside one corner of the plot area. The
 * text item is a child of the chart, and the chart's plot-area signal re-places it whenever the
 * plot area moves or resizes; setText re-places it too, since its size follows the text.
 */
#include "plot_note.h"

#include <QBrush>
#include <QChart>
#include <QFont>
#include <QGraphicsSimpleTextItem>

namespace pom {

namespace {
constexpr qreal Margin = 4;  // pixels between the note and the plot area's edges
}

PlotNote::PlotNote(QChart* chart, Qt::Corner corner, const QColor& colour, bool bold)
    : m_chart(chart), m_corner(corner), m_item(new QGraphicsSimpleTextItem(chart))
{
    m_item->setBrush(colour);
    QFont font = m_item->font();
    font.setBold(bold);
    m_item->setFont(font);
    m_item->setZValue(1000);  // above the series and the grid
    m_item->hide();
    // The connection ends when m_context is destroyed.
    QObject::connect(chart, &QChart::plotAreaChanged, &m_context, [this] { place(); });
}

void PlotNote::setText(const QString& text)
{
    m_item->setText(text);
    // An empty text hides the note rather than drawing nothing.
    m_item->setVisible(!text.isEmpty());
    place();
}

QString PlotNote::text() const
{
    return m_item->text();
}

bool PlotNote::isShown() const
{
    return m_item->isVisible();
}

QColor PlotNote::colour() const
{
    return m_item->brush().color();
}

QRectF PlotNote::rect() const
{
    return m_item->mapRectToParent(m_item->boundingRect());
}

void PlotNote::place()
{
    const QRectF plot = m_chart->plotArea();
    const QSizeF size = m_item->boundingRect().size();
    const bool right = m_corner == Qt::TopRightCorner || m_corner == Qt::BottomRightCorner;
    const bool bottom = m_corner == Qt::BottomLeftCorner || m_corner == Qt::BottomRightCorner;
    // For the top-right corner with the plot area from 50 to 550 across and its top at 20, and
    // text 80 wide: x = 550 − 4 − 80 = 466, y = 20 + 4 = 24.
    m_item->setPos(right ? plot.right() - Margin - size.width() : plot.left() + Margin,
                   bottom ? plot.bottom() - Margin - size.height() : plot.top() + Margin);
}

} // namespace pom
