// The operator's aids around the main window: the busy look while discovery
// holds the window, and the fonts the design names.
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

#include "app_fixture.h"
#include "chart_view.h"
#include "discovery_progress.h"
#include "widgets_of.h"

namespace pom::test {

namespace {

// True only while an application-wide override cursor is set and its shape is the wait cursor;
// with no override cursor, or any other shape, it is false.
bool busy()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Looks for the label named DiscoveryPort anywhere under the window and gives null when there is
// none, which the tests read as the label having been removed.
QLabel* portLabel(QWidget& window)
{
    return window.findChild<QLabel*>(QStringLiteral("DiscoveryPort"));
}

// The dialogs, noting whether the busy look was still on when a box came up.
class WatchedDialogs final : public Dialogs {
public:
    // Notes, before handing the box to the fake, whether the wait cursor or the port label was
    // still present; the flag only ever goes from false to true, so one late box is enough to fail
    // the check. The window must be set first, as init does, because it is dereferenced here.
    void message(const std::string& text, const std::string& title) override
    {
        busyAtBox = busyAtBox || busy() || portLabel(*window);
        fake.message(text, title);
    }
    void error(const std::string& text) override { fake.error(text); }
    void applicationError(const std::string& text) override { fake.applicationError(text); }
    bool confirm(const std::string& text, const std::string& title) override
    {
        return fake.confirm(text, title);
    }
    std::optional<std::string> openFileName() override { return fake.openFileName(); }
    std::optional<std::string> saveFileName() override { return fake.saveFileName(); }
    void beep() override { fake.beep(); }
    bool printDialog(Printer& printer) override { return fake.printDialog(printer); }

    // Every call is passed on to this fake, so the tests read what was shown from its shown list.
    FakeDialogs fake;
    QWidget* window = nullptr;
    bool busyAtBox = false;
};

} // namespace

// Each test gets a fresh work directory, services, watched dialogs and window from init, and
// cleanup tears them down again.
class TestWindowAids : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theScanIsBusyUntilItsBox_data();
    void theScanIsBusyUntilItsBox();
    void anErrorEndsTheBusyLook();
    void arialIsMetricCompatible_data();
    void arialIsMetricCompatible();

private:
    std::unique_ptr<WorkDir> m_work;
    std::unique_ptr<AppServices> m_services;
    std::unique_ptr<WatchedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};

void TestWindowAids::init()
{
    m_work = std::make_unique<WorkDir>();
    m_services = std::make_unique<AppServices>();
    m_dialogs = std::make_unique<WatchedDialogs>();
    // The window is built on the watched dialogs and the services' port and clock, so every box it
    // shows passes through WatchedDialogs::message.
    m_form = std::make_unique<TForm1>(FormServices{*m_dialogs, m_services->port,
                                                   m_services->clock, RegionalFormats{}});
    // Must follow the form's construction, since message needs the window to look for the port
    // label.
    m_dialogs->window = m_form.get();
    m_form->show();
}

void TestWindowAids::cleanup()
{
    // Destroys in reverse order of creation, so the form goes first while the dialogs and services
    // it refers to still exist.
    m_form.reset();
    m_dialogs.reset();
    m_services.reset();
    m_work.reset();
}

void TestWindowAids::theScanIsBusyUntilItsBox_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("title");
    // Each row pairs what port 7 answers with the title of the one box expected after the scan; an
    // empty reply stands for a port that says nothing.
    QTest::newRow("silent port") << QString() << QStringLiteral("Uwaga !");
    QTest::newRow("thermometer") << QStringLiteral("+0023.5\r") << QStringLiteral("Znaleziono  :");
}

void TestWindowAids::theScanIsBusyUntilItsBox()
{
    QFETCH(QString, reply);
    QFETCH(QString, title);
    bool busyOnPort7 = false;
    QString shown;
    // Port 7 is asked while the scan runs: the look is checked from inside it.
    m_services->port.add(7, [&](const std::vector<std::uint8_t>&) {
        busyOnPort7 = busy();
        if (QLabel* label = portLabel(*m_form); label && label->isVisible())
            shown = label->text();
        const std::string r = reply.toStdString();
        return std::vector<std::uint8_t>(r.begin(), r.end());
    });
    // The click runs the whole scan before returning, so by the next line discovery has finished
    // and shown its box.
    widgetsOf(*m_form).OpenComm->click();

    QVERIFY(busyOnPort7);
    // Checked against both the helper that builds the text and the literal, so a change to either
    // one shows up.
    QCOMPARE(shown, portAttemptText(7));
    QCOMPARE(shown, QStringLiteral("Sprawdzany port: COM7"));
    QCOMPARE(m_dialogs->fake.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(m_dialogs->fake.shown[0].title), title);
    // The busy look must be gone before the box appears, not only afterwards, in both the silent
    // and the found case.
    QVERIFY(!m_dialogs->busyAtBox);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!portLabel(*m_form));
}

void TestWindowAids::anErrorEndsTheBusyLook()
{
    try {
        // Built inside the try so that the throw unwinds it; the checks after the catch expect its
        // destruction alone to remove the wait cursor and the port label.
        DiscoveryProgress progress(*m_dialogs, widgetsOf(*m_form).Chart1);
        progress.attempt(3);
        QVERIFY(busy());
        QCOMPARE(portLabel(*m_form)->text(), portAttemptText(3));
        throw std::runtime_error("port fault");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!portLabel(*m_form));
}

void TestWindowAids::arialIsMetricCompatible_data()
{
    QTest::addColumn<QString>("control");
    // One row per control name; a name not found under the window fails at the QVERIFY below.
    for (const char* name : {"Edit3", "GroupBox1", "OpenComm", "Button1", "Edit1", "Label6"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Where Arial itself is missing, fontconfig's metric alias must give Liberation
// Sans, so that the texts fit the design's pixel geometry.
void TestWindowAids::arialIsMetricCompatible()
{
    QFETCH(QString, control);
    auto* widget = m_form->findChild<QWidget*>(control);
    QVERIFY(widget);
    // QFontInfo reports the family actually resolved rather than the one asked for, so a fallback
    // font shows up here.
    const QString family = QFontInfo(widget->font()).family();
    QVERIFY2(family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans"),
             qPrintable(family));
}

} // namespace pom::test

QTEST_MAIN(pom::test::TestWindowAids)
#include "window_aids_test.moc"
