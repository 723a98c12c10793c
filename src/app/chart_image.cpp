/*
 * Writes what the chart's viewport shows to a file as PNG, SVG or PDF, chosen by the file's
 * extension. The whole picture is built in memory first and then written through QSaveFile, so the
 * target changes only on a complete commit. Any failure raises Error with a message naming the
 * file.
 */
#include "chart_image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPixmap>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "chart_view.h"
#include "dialogs.h"
#include "errors.h"

namespace pom {

namespace {

enum class Format { Png, Svg, Pdf };

Format formatOf(const QString& fileName)
{
    // Case is ignored, so "Wykres.SVG" gives Svg; a name without an extension has an empty suffix
    // and falls to PNG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return Format::Svg;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return Format::Png;
}

void draw(QPaintDevice& device, ChartView& view, QRectF target)
{
    QPainter painter(&device);
    painter.setRenderHints(view.renderHints());
    // The viewport's whole rectangle is scaled into target with the view's own render hints, so
    // the vector formats draw as the screen does.
    view.render(&painter, target, view.viewport()->rect());
}

QByteArray picture(ChartView& view, Format format)
{
    const QSize size = view.viewport()->size();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (format == Format::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(), size));
        svg.setTitle(QStringLiteral("Chart1"));
        draw(svg, view, QRectF(QPointF(), size));
    } else if (format == Format::Pdf) {
        QPdfWriter pdf(&out);
        pdf.setTitle(QStringLiteral("Chart1"));
        pdf.setResolution(96); // one view pixel to one PDF pixel
        pdf.setPageMargins(QMarginsF());
        // Points are 1/72 inch and the resolution is 96 per inch, so an 800x600 viewport gives a
        // 600x450 point page holding exactly 800x600 device pixels.
        pdf.setPageSize(QPageSize(QSizeF(size) * 72.0 / 96.0, QPageSize::Point));
        draw(pdf, view, QRectF(QPointF(), size));
    } else {
        // Pixel for pixel as on screen.
        view.viewport()->grab().save(&out, "PNG");
    }
    return bytes;
}

[[noreturn]] void saveFailed(const QString& fileName, const QString& reason)
{
    throw Error("EChartImage", QString::fromUtf8("Nie można zapisać wykresu w pliku %1: %2")
                                   .arg(fileName, reason)
                                   .toStdString());
}

} // namespace

void SaveChartImage(ChartView& view, const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    view.refresh(); // what the model holds now, in the range shown
    const QByteArray bytes = picture(view, formatOf(name));
    // Checked before the file is opened, so an existing file is not touched.
    if (bytes.isEmpty())
        saveFailed(name, QString::fromUtf8("obraz nie powstał"));
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        saveFailed(name, file.errorString());
    // Without a commit QSaveFile drops its temporary copy, so the old file, if any, stays as it
    // was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        saveFailed(name, file.errorString());
}

void SaveChartImageCommand(Dialogs& dialogs, ChartView& view)
{
    if (const std::optional<std::string> name = dialogs.saveImageFileName())
        SaveChartImage(view, *name);
}

} // namespace pom
