/*
 * Turns mouse, wheel and key input on the chart into changes of the view's shown range, into point
 * tooltips and into the chart's context menu. One event filter watches both the view, for key and
 * context-menu events, and its viewport, for pointer, wheel and tooltip events. A press sets
 * m_drag to Zoom or Pan, moves grow the rubber band or pan step by step, and the release ends the
 * drag by zooming, resetting or opening the menu. Every range change goes through
 * ChartView::showRange or showRecorderRange, which keep the width within the view's limits.
 */
#include "chart_interaction.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolTip>
#include <QWheelEvent>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "chart_model.h"
#include "chart_view.h"
#include "moment_text.h"

namespace pom {

namespace {

constexpr double NotchDegrees = 120; // angleDelta units of one wheel notch

// The stored number exactly, with at least the reading's one decimal.
QString exactValue(double value)
{
    char text[32];
    // With no precision given, to_chars writes the shortest text that reads back to the same
    // double: 21.5 gives "21.5", and 21 gives "21", which becomes "21.0" below.
    const auto result = std::to_chars(text, text + sizeof text, value);
    QString shown = QString::fromLatin1(text, result.ptr - text);
    // Infinity and NaN, and exponent forms such as "1e+30", are left as written.
    if (std::isfinite(value) && !shown.contains(u'.') && !shown.contains(u'e'))
        shown += QStringLiteral(".0");
    return shown;
}

QString momentText(DateTime x, const ChartCalendar& calendar)
{
    return QString::fromStdString(calendarMomentText(calendar, x));
}

} // namespace

ChartInteraction::ChartInteraction(ChartView& view) : QObject(&view), m_view(view)
{
    // StrongFocus lets a click or Tab give the view the keys that key() handles; mouse tracking
    // sends moves with no button held, which hover() turns into tooltips.
    m_view.setFocusPolicy(Qt::StrongFocus);
    m_view.viewport()->setMouseTracking(true);
    m_view.installEventFilter(this);
    // Both objects feed eventFilter, which tells them apart by watched.
    m_view.viewport()->installEventFilter(this);
    // A child of the viewport, so its geometry is in the same coordinates as the mouse positions.
    m_band = new QRubberBand(QRubberBand::Rectangle, m_view.viewport());

    // Parented to the view, which owns it and which the chart's accessible interface reports as
    // the menu's parent.
    m_menu = new QMenu(&m_view);
    m_menu->setObjectName(QStringLiteral("ChartMenu"));
    m_menu->setAccessibleName(QString::fromUtf8("Menu wykresu"));
    m_wholeChart = addMenuItem("&Cały wykres");
    m_saveImage = addMenuItem("&Zapisz wykres jako obraz...");
    m_statistics = addMenuItem("&Statystyka widocznego zakresu...");
    m_exportCsv = addMenuItem("&Eksportuj widoczny zakres do CSV...");
    // Opens no dialog, so it runs at once.
    connect(m_wholeChart, &QAction::triggered, &m_view, &ChartView::showRecorderRange);
    // The commands open dialogs: they run once whoever chose the item has
    // its answer, or a screen reader would wait for the dialog to close.
    connect(m_saveImage, &QAction::triggered, this, &ChartInteraction::saveImageRequested,
            Qt::QueuedConnection);
    connect(m_statistics, &QAction::triggered, this, &ChartInteraction::statisticsRequested,
            Qt::QueuedConnection);
    connect(m_exportCsv, &QAction::triggered, this, &ChartInteraction::exportCsvRequested,
            Qt::QueuedConnection);
}

QAction* ChartInteraction::addMenuItem(const char* text)
{
    QAction* item = m_menu->addAction(QString::fromUtf8(text));
    connect(item, &QAction::triggered, m_menu, &QMenu::close);
    return item;
}

DateTime ChartInteraction::timeAt(double x) const
{
    const QRectF plot = m_view.chart()->plotArea();
    const qint64 from = m_view.timeAxis()->min().toMSecsSinceEpoch();
    const qint64 to = m_view.timeAxis()->max().toMSecsSinceEpoch();
    // Only x matters: it is mapped to scene coordinates and taken as a fraction of the plot width,
    // so a point a quarter across a 10:00–12:00 axis gives 10:30; outside the plot the fraction
    // leaves 0..1 and the moment lies beyond the axis ends.
    const double fraction = (m_view.mapToScene(QPoint(static_cast<int>(x), 0)).x() - plot.left()) / plot.width();
    return fromAxisMs(from + std::llround(fraction * static_cast<double>(to - from)));
}

QString pointTipText(const ChartPoint& point, const ChartCalendar& calendar)
{
    return momentText(point.x, calendar) + QStringLiteral("\n") + exactValue(point.y) + QStringLiteral(" °C");
}

QString ChartInteraction::pointTip(double x) const
{
    const ChartModel& model = m_view.model();
    // A hidden line draws nothing, so nothing is offered for it.
    if (!m_view.series()->isVisible())
        return {};
    const std::optional<ChartPoint> p = model.nearest(timeAt(x));
    if (!p)
        return {};
    return pointTipText(*p, m_view.calendar());
}

bool ChartInteraction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_view) {
        if (event->type() == QEvent::KeyPress)
            return key(static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::ContextMenu)
            return contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return false;
    }
    switch (event->type()) {
    case QEvent::ToolTip:
        // The view's own handling finds no item tip and would hide ours.
        showTip(static_cast<QHelpEvent*>(event)->pos(), static_cast<QHelpEvent*>(event)->globalPos());
        // Consumed whether or not a tip is shown, so the view's own handling never runs.
        return true;
    case QEvent::MouseButtonPress:
        return mousePress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonDblClick:
        // A double click stands in for the second press; clearing m_drag makes the release after
        // it return false and change nothing.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        m_drag = Drag::None;
        m_band->hide();
        m_view.showRecorderRange();
        return true;
    case QEvent::Wheel:
        return wheel(static_cast<QWheelEvent*>(event));
    case QEvent::ContextMenu:
        return contextMenuEvent(static_cast<QContextMenuEvent*>(event));
    default:
        return false;
    }
}

bool ChartInteraction::mousePress(QMouseEvent* event)
{
    m_view.setFocus(Qt::MouseFocusReason);
    QToolTip::hideText();
    // m_pressAt anchors the zoom band and the click-or-drag test; m_lastAt is where each pan step
    // starts.
    m_pressAt = m_lastAt = event->position();
    m_moved = false;
    if (event->button() == Qt::LeftButton) {
        m_drag = Drag::Zoom;
        // Empty until the pointer has moved far enough for mouseMove to show it.
        m_band->setGeometry(QRect(m_pressAt.toPoint(), QSize()));
        return true;
    }
    if (event->button() == Qt::RightButton) {
        m_drag = Drag::Pan;
        return true;
    }
    // Other buttons go on to the view.
    return false;
}

bool ChartInteraction::mouseMove(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (m_drag == Drag::None) {
        hover(event);
        // Not consumed, so the view still sees plain moves.
        return false;
    }
    // Only horizontal distance counts, and once set m_moved stays true for the rest of the drag,
    // even if the pointer comes back.
    if (std::abs(at.x() - m_pressAt.x()) >= QApplication::startDragDistance())
        m_moved = true;
    if (m_drag == Drag::Zoom && m_moved) {
        const QRectF plot = m_view.chart()->plotArea();
        // The band always covers the plot's full height; only its x extent follows the drag.
        m_band->setGeometry(QRectF(QPointF(std::min(at.x(), m_pressAt.x()), plot.top()),
                                   QPointF(std::max(at.x(), m_pressAt.x()), plot.bottom()))
                                .toRect());
        m_band->show();
    } else if (m_drag == Drag::Pan && m_moved) {
        // The range moves against the pointer: dragging right by a quarter of the plot width gives
        // -0.25, showing earlier moments, so the line follows the pointer.
        panBy(-(at.x() - m_lastAt.x()) / m_view.chart()->plotArea().width());
    }
    m_lastAt = at;
    return true;
}

bool ChartInteraction::mouseRelease(QMouseEvent* event)
{
    // Reset before anything else, so each press is acted on once.
    const Drag drag = std::exchange(m_drag, Drag::None);
    if (drag == Drag::None)
        return false;
    m_band->hide();
    const double x = event->position().x();
    // A right click with no movement opens the menu; a left drag to the right zooms to the dragged
    // span; a left drag to the left returns to the whole range; a left click with no movement
    // changes nothing.
    if (drag == Drag::Pan && !m_moved)
        showMenu(event->position());
    else if (drag == Drag::Zoom && m_moved && x > m_pressAt.x())
        m_view.showRange(timeAt(m_pressAt.x()), timeAt(x));
    else if (drag == Drag::Zoom && m_moved)
        m_view.showRecorderRange();
    return true;
}

bool ChartInteraction::wheel(QWheelEvent* event)
{
    // A delta of 240 is two notches, zooming in by 1.25² = 1.5625, and −120 zooms out by 1/1.25; a
    // purely horizontal turn has y 0 and is left to the view.
    const double notches = event->angleDelta().y() / NotchDegrees;
    if (notches == 0)
        return false;
    zoomAt(event->position().x(), std::pow(WheelZoomFactor, notches));
    return true;
}

bool ChartInteraction::key(QKeyEvent* event)
{
    // The plot's centre in viewport coordinates, the same coordinates timeAt expects.
    const double centre = m_view.mapFromScene(m_view.chart()->plotArea().center()).x();
    switch (event->key()) {
    case Qt::Key_Left:
        panBy(-PanFraction);
        return true;
    case Qt::Key_Right:
        panBy(PanFraction);
        return true;
    case Qt::Key_Plus:
    // Key_Equal too, for the key that carries "+" with Shift.
    case Qt::Key_Equal:
        zoomAt(centre, WheelZoomFactor);
        return true;
    case Qt::Key_Minus:
        zoomAt(centre, 1 / WheelZoomFactor);
        return true;
    case Qt::Key_Home:
        m_view.showRecorderRange();
        return true;
    default:
        return false;
    }
}

bool ChartInteraction::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click opens the menu on release, unless it became a pan; the
    // keyboard's menu key opens it at once.
    if (event->reason() == QContextMenuEvent::Keyboard)
        showMenu(m_view.viewport()->rect().center());
    // Always consumed: a mouse-made menu event does nothing here, since mouseRelease opens the
    // menu.
    return true;
}

void ChartInteraction::hover(QMouseEvent* event)
{
    showTip(event->position().toPoint(), event->globalPosition().toPoint());
}

void ChartInteraction::showTip(QPoint at, QPoint globalAt)
{
    // Outside the plot area no point is looked up and any tip is hidden.
    const QString tip = m_view.chart()->plotArea().contains(m_view.mapToScene(at)) ? pointTip(at.x())
                                                                                 : QString();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalAt, tip, m_view.viewport());
}

void ChartInteraction::zoomAt(double x, double factor)
{
    const auto [from, to] = m_view.shownRange();
    const DateTime at = timeAt(x);
    // Example: range 10:00–12:00, moment 10:30, factor 1.25: fraction 0.25, span 96 minutes, new
    // range 10:06–11:42, with 10:30 still a quarter across. The clamp keeps a moment outside the
    // range at that edge.
    const double fraction = std::clamp((at - from) / (to - from), 0.0, 1.0);
    const double span = m_view.zoomWidth((to - from) / factor);
    m_view.showRange(at - fraction * span, at + (1 - fraction) * span);
}

void ChartInteraction::panBy(double fractionOfRange)
{
    const auto [from, to] = m_view.shownRange();
    // 0.1 of a two-hour range shifts it by 12 minutes; positive moves it later.
    const double shift = (to - from) * fractionOfRange;
    m_view.showRange(from + shift, to + shift);
}

void ChartInteraction::showMenu(QPointF viewportPos)
{
    // The viewport position is mapped to screen coordinates, where popup places the menu.
    m_menu->popup(m_view.viewport()->mapToGlobal(viewportPos.toPoint()));
    // Tells a screen reader that the chart has a new child (see accessibility.cpp).
    QAccessibleEvent opened(m_menu, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&opened);
}

} // namespace pom
