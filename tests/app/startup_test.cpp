// Start-up: the settings step runs before the window is shown, closing the
// window ends with 0, and an error escaping a start-up step is the
// "Application Error" report with exit code 1 and no window.
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <stdexcept>

#include "app_fixture.h"
#include "errors.h"
#include "startup.h"

using namespace pom;
using namespace pom::test;

namespace {

// Counts the main window being shown, whichever window it is.
class ShowCounter : public QObject {
public:
    // Show events seen on TForm1 windows since the last cleanup; the checks that the window was
    // shown once or never read it, and cleanup zeroes it.
    int shows = 0;

protected:
    // Installed on the application, so it sees events for every object. Returning false passes
    // each event on to its receiver, and only a Show whose receiver casts to TForm1 is counted.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<TForm1*>(watched))
            ++shows;
        return false;
    }
};

// What closingStep saw when runApplication called it. The steps receive only the form, so they
// report through this global, which init resets. visibleWhenRun starts true, so the hidden-window
// check passes only if the step really recorded false.
struct StepRecord {
    bool ran = false;
    bool visibleWhenRun = true;
    QString captionWhenRun;
} g_step;

// Records the window's visibility and caption at the moment the step runs. normalStart expects the
// window hidden, so the step must run before the window is shown.
void closingStep(TForm1& form)
{
    g_step.ran = true;
    g_step.visibleWhenRun = form.isVisible();
    g_step.captionWhenRun = form.windowTitle();
    // Close the window once the event loop runs, as the operator would.
    QTimer::singleShot(0, &form, &QWidget::close);
}

// The three failing steps are picked by index from failingSteps, one for each applicationError
// row.
void failIo(TForm1&)
{
    throw InOutError(io::FileNotFound);
}

void failConvert(TForm1&)
{
    // This text has no final full stop, yet the conversion row expects the report's message to end
    // with one. failStd's text already ends with one and is expected unchanged.
    throw ConvertError("'abc' is not a valid integer value");
}

void failStd(TForm1&)
{
    throw std::out_of_range("index past the end.");
}

// The order must match the step column of applicationError_data: 0 is I/O, 1 is conversion, 2 is
// std.
const StartupStep failingSteps[] = {&failIo, &failConvert, &failStd};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, giving it a fresh fixture, a cleared step record and a
    // counter that watches every object.
    void init()
    {
        m_fx = std::make_unique<AppFixture>();
        g_step = {};
        qApp->installEventFilter(&m_shows);
    }
    // Runs after each test function and undoes init, so the next test starts with a zero count and
    // a new fixture.
    void cleanup()
    {
        qApp->removeEventFilter(&m_shows);
        m_shows.shows = 0;
        m_fx.reset();
    }

    void normalStart();
    void formCreateErrorDoesNotStopStart();
    void applicationError_data();
    void applicationError();

private:
    std::unique_ptr<AppFixture> m_fx;
    ShowCounter m_shows;
};

void TestStartup::normalStart()
{
    const int code = runApplication(m_fx->services.form(), {"/usr/bin/pomiarownik", &closingStep});
    QCOMPARE(code, 0);
    QVERIFY(g_step.ran);
    QVERIFY(!g_step.visibleWhenRun);
    QCOMPARE(g_step.captionWhenRun, QString("Pomiarownik.     zrx1.txt"));
    QCOMPARE(m_shows.shows, 1);
    QVERIFY(m_fx->services.dialogs.shown.empty());
}

void TestStartup::formCreateErrorDoesNotStopStart()
{
    // A directory named zrx1.txt sits where the caption's file would be, so start-up meets an
    // error. Even so there is one error dialog, the exit code is 0, the window is shown once and
    // the caption lacks the file name.
    QVERIFY(QDir::current().mkdir("zrx1.txt"));
    const int code = runApplication(m_fx->services.form(), {"/usr/bin/pomiarownik", &closingStep});
    QCOMPARE(code, 0);
    QCOMPARE(m_fx->services.dialogs.shown.size(), std::size_t(1));
    QCOMPARE(m_fx->services.dialogs.shown[0].kind, std::string("error"));
    QVERIFY(g_step.ran);
    QCOMPARE(g_step.captionWhenRun, QString("Pomiarownik"));
    QCOMPARE(m_shows.shows, 1);
}

void TestStartup::applicationError_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // Each row gives the failingSteps index, the exception name the report must show and the
    // message text.
    QTest::newRow("I/O") << 0 << "EInOutError" << "File not found.";
    QTest::newRow("conversion") << 1 << "EConvertError" << "'abc' is not a valid integer value.";
    QTest::newRow("std") << 2 << "std::out_of_range" << "index past the end.";
}

void TestStartup::applicationError()
{
    QFETCH(int, step);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const StartupStep failing = failingSteps[step];

    // This path differs from the other tests but ends in the same file name, which the report
    // gives as the module.
    const int code = runApplication(m_fx->services.form(), {"/opt/torni/bin/pomiarownik", failing});
    QCOMPARE(code, 1);
    QCOMPARE(m_shows.shows, 0);

    const auto& shown = m_fx->services.dialogs.shown;
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].kind, std::string("applicationError"));
    const QString text = QString::fromStdString(shown[0].text);
    // The pattern is anchored at both ends. Kind and message are escaped because they hold dots,
    // colons and quotes. The location must be exactly eight upper-case hex digits, followed by a
    // full stop and a newline before the message.
    const QRegularExpression shape("^Exception " + QRegularExpression::escape(kind)
                                   + " in module pomiarownik at ([0-9A-F]{8})\\.\\n"
                                   + QRegularExpression::escape(message) + "$");
    const QRegularExpressionMatch match = shape.match(text);
    QVERIFY2(match.hasMatch(), qPrintable(text));
    // The location names the failing step within its module.
    QCOMPARE(match.captured(1).toUInt(nullptr, 16), codeLocation(failing));
    // Rules out a pass where the report and codeLocation both give zero.
    QVERIFY(codeLocation(failing) != 0);
}

QTEST_MAIN(TestStartup)
#include "startup_test.moc"
