// The chart menu's statistics and export on the real window, offscreen: the
// "Statystyka" dialog's rows for a zoomed range and "Kopiuj"; the export of
// the zoomed range and of the whole recording in both kinds, and a failed
// one; the save dialogs' filters and the suffix that follows them.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "chart_interaction.h"
#include "chart_view.h"
#include "modal_watch.h"
#include "qt_dialogs.h"
#include "stats_dialog.h"
#include "window_fixture.h"
#include "widgets_of.h"

using namespace pom;
using namespace pom::test;

namespace {

// A DateTime counts in days, so one minute is 1/1440; Eight + 2 * Minute is 08:02.
constexpr double Minute = 1.0 / 1440.0;
const DateTime Eight = encodeDateTime({2026, 12, 13, 8, 0, 0, 0});

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as "(not there)" rather than empty, so it never matches an expected
    // file and the failure shows why.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not there)");
}

} // namespace

class TestRangeCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_w.reset(); }

    void statisticsOfTheZoomedRangeAndCopy();
    void exportsTheZoomedRangeOrEverythingInTheChosenKind_data();
    void exportsTheZoomedRangeOrEverythingInTheChosenKind();
    void aFailedExportGoesToTheErrorBox();
    void csvDialogStartsWithCsvAndTheSuffixFollowsTheFilter();
    void pictureSuffixFollowsTheFilterUnlessTyped_data();
    void pictureSuffixFollowsTheFilterUnlessTyped();

private:
    ChartView& view() { return *widgetsOf(m_w->form).Chart1; }
    // From 08:00:30 to 08:04:30: the readings at 08:01 to 08:04 fall inside, those at 08:00 and
    // 08:05 outside.
    void zoomToTheMiddle() { view().showRange(Eight + 0.5 * Minute, Eight + 4.5 * Minute); }
    // The menu's commands run once the menu has its answer.
    void choose(QAction* item)
    {
        item->trigger();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<WindowFixture> m_w;
};

void TestRangeCommands::init()
{
    m_w = std::make_unique<WindowFixture>();
    // The real window is shown and waited for, since the chart menu works on the shown window.
    m_w->form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->form));
    std::vector<ChartPoint> points;
    // One reading a minute from 08:00 to 08:05.
    const double values[] = {21.0, 25.5, 26.0, 23.0, 20.5, 23.0};
    for (int i = 0; i < 6; ++i)
        points.push_back({Eight + i * Minute, values[i]});
    m_w->form.chartModel().addPoints(std::move(points));
    // The upper and lower thresholds are typed as text, the lower one with a decimal comma.
    widgetsOf(m_w->form).Edit4->setText("25");
    widgetsOf(m_w->form).Edit5->setText("21,0");
}

void TestRangeCommands::statisticsOfTheZoomedRangeAndCopy()
{
    zoomToTheMiddle();
    QStringList shown;
    QString title;
    const ModalWatch<StatsDialog> watch([&](StatsDialog& dialog) {
        title = dialog.windowTitle();
        // Rows are read while "label0", "label1" and so on exist; the loop stops at the first
        // missing label.
        for (int r = 0; auto* label = dialog.findChild<QLabel*>(QStringLiteral("label%1").arg(r)); ++r) {
            QString row = label->text();
            // Cells "cellR_0", "cellR_1" and so on follow the row's label, each joined with " | ".
            for (int c = 0; auto* cell = dialog.findChild<QLabel*>(QStringLiteral("cell%1_%2").arg(r).arg(c)); ++c)
                row += " | " + cell->text();
            shown << row;
        }
        QCOMPARE(dialog.copyButton()->text(), QString("&Kopiuj"));
        QCOMPARE(dialog.closeButton()->text(), QString("&Zamknij"));
        // Copy is clicked before Close, so the clipboard holds the table by the time the dialog
        // returns.
        dialog.copyButton()->click();
        dialog.closeButton()->click();
    });
    choose(view().interaction()->statisticsAction());
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(title, QString("Statystyka"));
    // 25.5, 26.0, 23.0 and 20.5 at 08:01 to 08:04; band 21 to 25.
    const QStringList want = {
        "Od | 13.12.2026 08:01:00",
        "Do | 13.12.2026 08:04:00",
        QString::fromUtf8("Odczytów | 4"),
        "Minimum | 20,5 °C | 13.12.2026 08:04:00",
        "Maksimum | 26,0 °C | 13.12.2026 08:02:00",
        QString::fromUtf8("Średnia | 23,75 °C"),
        "Odchylenie standardowe | 2,53 °C",
        QString::fromUtf8("Poniżej dolnego progu | 0:00:00"),
        QString::fromUtf8("Powyżej górnego progu | 0:02:00"),
        QString::fromUtf8("Przekroczeń | 2"),
    };
    // Mean (25.5 + 26.0 + 23.0 + 20.5) / 4 = 23.75; squared deviations sum to 19.25, and 19.25 / 3
    // gives a standard deviation of 2.53, divided by n - 1.
    QCOMPARE(shown, want);
    // The clipboard holds one line per row, each ended by a newline, with tabs between the cells.
    QString copied = want.join('\n') + '\n';
    copied.replace(" | ", "\t");
    QCOMPARE(QApplication::clipboard()->text(), copied);
    // No message or error box was shown along the way.
    QVERIFY(m_w->dialogs().shown.empty());
}

void TestRangeCommands::exportsTheZoomedRangeOrEverythingInTheChosenKind_data()
{
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("bytes");
    // Filter 0 writes the zoomed readings with commas, dots and ISO times with offsets; filter 1
    // writes every reading with a byte order mark, semicolons and decimal commas.
    QTest::newRow("zoomed, CSV") << true << 0
                                 << QByteArray("czas,temperatura_C\r\n"
                                               "2026-12-13T08:01:00+01:00,25.5\r\n"
                                               "2026-12-13T08:02:00+01:00,26.0\r\n"
                                               "2026-12-13T08:03:00+01:00,23.0\r\n"
                                               "2026-12-13T08:04:00+01:00,20.5\r\n");
    QTest::newRow("whole, for a spreadsheet") << false << 1
                                              << QByteArray("\xEF\xBB\xBF" "Czas;Temperatura [\xC2\xB0" "C]\r\n"
                                                            "2026-12-13 08:00:00;21,0\r\n"
                                                            "2026-12-13 08:01:00;25,5\r\n"
                                                            "2026-12-13 08:02:00;26,0\r\n"
                                                            "2026-12-13 08:03:00;23,0\r\n"
                                                            "2026-12-13 08:04:00;20,5\r\n"
                                                            "2026-12-13 08:05:00;23,0\r\n");
}

void TestRangeCommands::exportsTheZoomedRangeOrEverythingInTheChosenKind()
{
    QFETCH(bool, zoomed);
    QFETCH(int, filter);
    QFETCH(QByteArray, bytes);
    if (zoomed)
        zoomToTheMiddle();
    const QString path = m_w->fx.dir.file("pomiar.csv");
    // nextSave and nextFilter are the name and the filter index that the next save dialog returns.
    m_w->dialogs().nextSave = path.toStdString();
    m_w->dialogs().nextFilter = static_cast<std::size_t>(filter);
    choose(view().interaction()->exportCsvAction());
    // An empty list means no error box, so the export succeeded.
    QVERIFY(m_w->dialogs().shown.empty());
    QCOMPARE(fileBytes(path), bytes);
}

void TestRangeCommands::aFailedExportGoesToTheErrorBox()
{
    // The folder "brak" does not exist, so writing the file fails.
    const QString path = m_w->fx.dir.file("brak/pomiar.csv");
    m_w->dialogs().nextSave = path.toStdString();
    choose(view().interaction()->exportCsvAction());
    QCOMPARE(m_w->dialogs().shown.size(), std::size_t{1});
    QCOMPARE(m_w->dialogs().shown[0].kind, std::string("error"));
    // The error text names the path that could not be written.
    QVERIFY(QString::fromStdString(m_w->dialogs().shown[0].text).contains(path));
    QVERIFY(!QFile::exists(path));
}

void TestRangeCommands::csvDialogStartsWithCsvAndTheSuffixFollowsTheFilter()
{
    QtDialogs dialogs("pomiarownik");
    QStringList filters;
    QString selected;
    QString typed = m_w->fx.dir.file("pomiar");
    bool other = true;
    const ModalWatch<QFileDialog> watch([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        selected = dialog.selectedNameFilter();
        if (other) // the operator picks the second kind
            QTest::keyClick(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), Qt::Key_Down);
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
        QMetaObject::invokeMethod(&dialog, "accept"); // as the Save button does
    });
    const std::optional<ChosenFile> first = dialogs.saveCsvFileName();
    QVERIFY(first);
    QCOMPARE(filters, (QStringList{"CSV (*.csv)", QString::fromUtf8("CSV dla arkusza z przecinkiem (*.csv)")}));
    QCOMPARE(selected, QString("CSV (*.csv)"));
    // A name typed without a suffix gets ".csv" from the chosen filter, and filter index 1 is the
    // second kind.
    QCOMPARE(QString::fromStdString(first->name), typed + ".csv");
    QCOMPARE(first->filter, std::size_t{1});

    other = false; // not remembered: the next dialog starts with the first kind again
    typed = m_w->fx.dir.file("pomiar.txt");
    const std::optional<ChosenFile> second = dialogs.saveCsvFileName();
    QVERIFY(second);
    QCOMPARE(selected, QString("CSV (*.csv)"));
    // A suffix typed by hand, even ".txt", is kept as it stands.
    QCOMPARE(QString::fromStdString(second->name), typed);
    QCOMPARE(second->filter, std::size_t{0});
}

void TestRangeCommands::pictureSuffixFollowsTheFilterUnlessTyped_data()
{
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // downs is the number of Down presses in the type box: 0 for PNG, 1 for SVG, 2 for PDF.
    QTest::newRow("PNG, no suffix") << 0 << "wykres" << "wykres.png";
    QTest::newRow("SVG, no suffix") << 1 << "wykres" << "wykres.svg";
    QTest::newRow("PDF, no suffix") << 2 << "wykres" << "wykres.pdf";
    // A typed suffix wins over the chosen filter.
    QTest::newRow("SVG, typed .pdf") << 1 << "wykres.pdf" << "wykres.pdf";
    QTest::newRow("PNG, typed .svg") << 0 << "wykres.svg" << "wykres.svg";
}

void TestRangeCommands::pictureSuffixFollowsTheFilterUnlessTyped()
{
    QFETCH(int, downs);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QtDialogs dialogs("pomiarownik");
    const ModalWatch<QFileDialog> watch([&](QFileDialog& dialog) {
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), Qt::Key_Down);
        // The full path is typed, so the file lands in the test's folder.
        dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_w->fx.dir.file(typed));
        QMetaObject::invokeMethod(&dialog, "accept"); // as the Save button does
    });
    const std::optional<std::string> name = dialogs.saveImageFileName();
    QVERIFY(name);
    QCOMPARE(QString::fromStdString(*name), m_w->fx.dir.file(saved));
}

QTEST_MAIN(TestRangeCommands)
#include "range_commands_test.moc"
