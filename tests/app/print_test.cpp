// Printing the chart into a PDF printer: one landscape page named "Chart1",
// the chart stretched inside 15 % margins, and the printer's orientation given
// back afterwards, also when printing fails or the dialog is cancelled.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>
#include <memory>

#include "app_fixture.h"
#include "chart_model.h"
#include "chart_view.h"
#include "errors.h"
#include "print.h"
#include "widgets_of.h"

using namespace pom;
using namespace pom::test;

namespace {

// A file that cannot be opened reads as an empty array, so a missing PDF shows up as zero page
// boxes, not as an exception.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page boxes of a PDF: one "[x0 y0 x1 y1]" per page.
QList<QRectF> mediaBoxes(const QByteArray& pdf)
{
    // Static, so the pattern is compiled once; each of the four numbers may be negative or have a
    // decimal point.
    static const QRegularExpression box(
        R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    QList<QRectF> boxes;
    // fromLatin1 maps each byte to one character, so binary streams in the PDF cannot break the
    // match or shift the text.
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        // The box is built from its two corners: "[0 0 842 595]" gives a rectangle 842 wide and
        // 595 high.
        boxes.append(QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
    }
    return boxes;
}

// The document information's /Title, a literal string in UTF-16 with its mark.
QString pdfTitle(const QByteArray& pdf)
{
    const QByteArray key = "/Title (";
    // Only the first "/Title (" counts, and its text runs up to the next ')'.
    const qsizetype from = pdf.indexOf(key);
    if (from < 0)
        return {};
    const qsizetype start = from + key.size();
    const QByteArray text = pdf.mid(start, pdf.indexOf(')', start) - start);
    // A leading FE FF byte order mark means UTF-16 big endian; any other text is taken byte by
    // byte as Latin-1.
    if (!text.startsWith("\xFE\xFF"))
        return QString::fromLatin1(text);
    QStringDecoder utf16(QStringDecoder::Utf16BE);
    // The mark is dropped before decoding so it does not end up in the title.
    return utf16(text.mid(2));
}

// The smallest rectangle holding every pixel that was painted.
QRect paintedArea(const QImage& image)
{
    // Starts as a null rectangle; uniting a null rectangle with a pixel gives that pixel, and an
    // image with nothing painted returns a null rectangle.
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

void toPdf(QPrinter& printer, const QString& path, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The orientation is set before printing so each test can check it is the same afterwards.
    printer.setPageOrientation(orientation);
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so every test gets a fresh fixture, model and view.
    void init()
    {
        m_fx = std::make_unique<AppFixture>();
        m_model = std::make_unique<ChartModel>();
        m_model->addPoints({{45000.25, 20.0}, {45000.5, 25.0}});
        m_view = std::make_unique<ChartView>(*m_model);
        m_view->resize(625, 361);  // never shown, as a window's chart before its first show
    }
    void cleanup()
    {
        // The view is made from a reference to the model, so it is dropped first; the fixture goes
        // last.
        m_view.reset();
        m_model.reset();
        m_fx.reset();
    }

    void stretchedInsideTheMargins_data();
    void stretchedInsideTheMargins();
    void onePortraitPrinterPageInLandscape();
    void failureGivesTheOrientationBack();
    void menuCancelPrintsNothing();
    void menuPrintsOrReportsTheError();
    void textsKeepTheirSizeAtAPrintersResolution();

private:
    std::unique_ptr<AppFixture> m_fx;
    std::unique_ptr<ChartModel> m_model;
    std::unique_ptr<ChartView> m_view;
};

void TestPrint::stretchedInsideTheMargins_data()
{
    QTest::addColumn<QSize>("page");
    QTest::newRow("landscape page") << QSize(1000, 700);
    QTest::newRow("square page") << QSize(800, 800);
}

void TestPrint::stretchedInsideTheMargins()
{
    QFETCH(QSize, page);
    // The transparent fill lets paintedArea find exactly what the chart drew.
    QImage image(page, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawChartOnPage(painter, QRectF(QPointF(0, 0), page), *m_view);
    painter.end();

    // For the 1000 x 700 page: left 150, top 105, size 700 x 490, so right 849 and bottom 594; for
    // 800 x 800: 120, 120, 560 x 560.
    const QRect expected(qRound(page.width() * 0.15), qRound(page.height() * 0.15),
                         qRound(page.width() * 0.7), qRound(page.height() * 0.7));
    const QRect painted = paintedArea(image);
    // Allows one pixel on each edge for rounding and antialiasing at the border.
    QVERIFY2(std::abs(painted.left() - expected.left()) <= 1
                 && std::abs(painted.top() - expected.top()) <= 1
                 && std::abs(painted.right() - expected.right()) <= 1
                 && std::abs(painted.bottom() - expected.bottom()) <= 1,
             qPrintable(QString("painted %1,%2 %3x%4")
                            .arg(painted.x()).arg(painted.y())
                            .arg(painted.width()).arg(painted.height())));
}

void TestPrint::onePortraitPrinterPageInLandscape()
{
    const QString path = m_fx->dir.file("chart.pdf");
    Printer printer;
    // Portrait on purpose: the page comes out in landscape, and the check after the call shows
    // that the printer's own orientation was given back.
    toPdf(printer, path, QPageLayout::Portrait);
    PrintChart(printer, *m_view);
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);

    const QByteArray pdf = readAll(path);
    const QList<QRectF> pages = mediaBoxes(pdf);
    QCOMPARE(pages.size(), 1);
    // A media box wider than it is high is a landscape page.
    QVERIFY(pages[0].width() > pages[0].height());
    QCOMPARE(pdfTitle(pdf), QString("Chart1"));
}

void TestPrint::failureGivesTheOrientationBack()
{
    Printer printer;
    toPdf(printer, m_fx->dir.file("no such folder/chart.pdf"), QPageLayout::Portrait);
    // Qt warns when the painter cannot open the file in the missing folder; ignoreMessage hides
    // that warning, and QtTest also fails if it never comes.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    try {
        PrintChart(printer, *m_view);
        // Reached only if PrintChart returns instead of throwing.
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(QString(e.what()), QString("Printing failed"));
    }
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

void TestPrint::menuCancelPrintsNothing()
{
    TForm1 form(m_fx->services.form());
    const QString path = m_fx->dir.file("cancelled.pdf");
    toPdf(form.printer(), path, QPageLayout::Portrait);
    // With printAnswer false, the menu command must stop after the print dialog.
    m_fx->services.dialogs.printAnswer = false;
    widgetsOf(form).Drukuj1->trigger();
    // Exactly one dialog, the print dialog, and no error box after it.
    QCOMPARE(m_fx->services.dialogs.shown.size(), std::size_t(1));
    QCOMPARE(m_fx->services.dialogs.shown[0].kind, std::string("print"));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(form.printer().pageLayout().orientation(), QPageLayout::Portrait);
}

void TestPrint::menuPrintsOrReportsTheError()
{
    TForm1 form(m_fx->services.form());
    auto& dialogs = m_fx->services.dialogs;
    dialogs.printAnswer = true;
    const QString path = m_fx->dir.file("menu.pdf");
    toPdf(form.printer(), path, QPageLayout::Portrait);
    widgetsOf(form).Drukuj1->trigger();
    // The first trigger writes one page.
    QCOMPARE(mediaBoxes(readAll(path)).size(), 1);

    // The folder "missing" does not exist, so the second print fails.
    toPdf(form.printer(), m_fx->dir.file("missing/menu.pdf"), QPageLayout::Portrait);
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    widgetsOf(form).Drukuj1->trigger();
    // Print, print, then the error box for the second attempt.
    QCOMPARE(dialogs.shown.size(), std::size_t(3));
    QCOMPARE(dialogs.shown[2].kind, std::string("error"));
    // The box's text ends with a full stop, unlike the exception's what() checked in
    // failureGivesTheOrientationBack.
    QCOMPARE(dialogs.shown[2].text, std::string("Printing failed."));
    QCOMPARE(form.printer().pageLayout().orientation(), QPageLayout::Portrait);
}

// A printer has many more dots to the inch than a screen, while the page is
// laid out in the chart's pixels: every text must come out the same size.
void TestPrint::textsKeepTheirSizeAtAPrintersResolution()
{
    // A note gives the chart extra text whose size can change with the resolution.
    m_model->setNoReadingNote("Brak odczytu od 12:00:00");
    const auto draw = [this](int dotsPerInch) {
        QImage image(1000, 700, QImage::Format_ARGB32);
        // 96 dots per inch gives 3779.5, rounded to 3780 dots per metre; 1200 gives 47244.
        const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        // Both images are filled white and are the same size, so they can be compared pixel by
        // pixel.
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawChartOnPage(painter, QRectF(0, 0, 1000, 700), *m_view);
        return image;
    };
    const QImage screen = draw(96);
    const QImage printer = draw(1200);
    qsizetype differing = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            differing += screen.pixel(x, y) != printer.pixel(x, y);
    // At most a thousandth of the pixels may differ: 1000 x 700 / 1000 gives fewer than 700.
    QVERIFY2(differing < screen.width() * screen.height() / 1000,
             qPrintable(QString("%1 pixels differ").arg(differing)));
}

QTEST_MAIN(TestPrint)
#include "print_test.moc"
