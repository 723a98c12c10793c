#pragma once
// What the operator does on the chart: drag across it to zoom, drag with the
// right button or use the arrow keys to pan, turn the wheel to zoom around the
// cursor, hover to read a point, and right-click for the chart's own menu.
// Everything here changes only what the view shows.
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QString>

#include "datetime.h"

class QAction;
class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;

namespace pom {

class ChartView;
struct ChartPoint;
struct ChartCalendar;

// "dd.mm.yyyy hh:mm:ss" as the calendar has the point's moment, or "dzień N,
// hh:mm:ss" for a replay whose header gave no date, then the stored value
// exactly, in °C.
QString pointTipText(const ChartPoint& point, const ChartCalendar& calendar);

inline constexpr double WheelZoomFactor = 1.25; // per notch
inline constexpr double PanFraction = 0.1;      // of the range, per arrow key

class ChartInteraction : public QObject {
    Q_OBJECT
public:
    explicit ChartInteraction(ChartView& view);

    QMenu* contextMenu() const { return m_menu; }
    QAction* wholeChartAction() const { return m_wholeChart; }
    QAction* saveImageAction() const { return m_saveImage; }
    QAction* statisticsAction() const { return m_statistics; }
    QAction* exportCsvAction() const { return m_exportCsv; }

    // The moment under a point of the view's viewport.
    DateTime timeAt(double x) const;
    // The tooltip for the stored point nearest in time to the moment at x;
    // empty when there is none to show.
    QString pointTip(double x) const;

signals:
    void saveImageRequested();
    void statisticsRequested();
    void exportCsvRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Zoom, Pan };

    bool mousePress(QMouseEvent* event);
    bool mouseMove(QMouseEvent* event);
    bool mouseRelease(QMouseEvent* event);
    bool wheel(QWheelEvent* event);
    bool key(QKeyEvent* event);
    bool contextMenuEvent(QContextMenuEvent* event);
    void hover(QMouseEvent* event);
    void showTip(QPoint at, QPoint globalAt);

    // Zooms by factor (above 1: in) keeping the moment at x where it is.
    void zoomAt(double x, double factor);
    void panBy(double fractionOfRange);
    void showMenu(QPointF viewportPos);
    // An item of the chart's menu; choosing it closes the menu first, also
    // when a screen reader triggers it without the menu's own click.
    QAction* addMenuItem(const char* text);

    ChartView& m_view;
    Drag m_drag = Drag::None;
    QPointF m_pressAt;
    QPointF m_lastAt;
    bool m_moved = false;
    QRubberBand* m_band = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_wholeChart = nullptr;
    QAction* m_saveImage = nullptr;
    QAction* m_statistics = nullptr;
    QAction* m_exportCsv = nullptr;
};

} // namespace pom
