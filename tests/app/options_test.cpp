// The chart options and the interval fields on the real window: when their
// handlers fire, what they change, the mark on a field that does not convert,
// and the settings file loaded at start-up through them.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "window_fixture.h"
#include "colour_box.h"
#include "errors.h"
#include "startup.h"
#include "widgets_of.h"

using namespace pom;
using namespace pom::test;

namespace {

// These colours are passed to the colour box and compared with the series colour.
constexpr Colour Red = 0x0000FF;
constexpr Colour Blue = 0xFF0000;
constexpr Colour Green = 0x008000;

// Each line is written in Latin-1 and ended with CR LF. A failed open returns only from this
// helper.
void writeSettings(const QStringList& lines)
{
    QFile file(QStringLiteral("config.kvt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
}

// The fields vary the sixth line (plotting), the seventh (colour), the ninth (minutes) and the
// tenth (seconds). The other lines are the same in every case.
QStringList settingsLines(const QString& plotting, const QString& colour, const QString& minutes,
                          const QString& seconds)
{
    return {"TORNI - Jednokanalowy pomiarownik temperatury. Plik konfiguracyjny",
            "25", "22", "0", "plynacy", plotting, colour, "100", minutes, seconds};
}

// A field counts as marked only when its text is red and its tooltip is the warning. Either one
// alone does not count.
bool markedInvalid(const QLineEdit* edit, const QString& warning)
{
    return edit->palette().color(QPalette::Active, QPalette::Text) == QColor(Qt::red)
        && edit->toolTip() == warning;
}

} // namespace

class TestOptions : public QObject {
    Q_OBJECT

private slots:
    void init() { m_world = std::make_unique<WindowFixture>(); }
    void cleanup() { m_world.reset(); }

    void plottingShowsTheLineInTheBoxColour();
    void colourChangesOnlyOnThePick();
    void slidingEnablesTheLengthField();
    void interval_data();
    void interval();
    void typingALeadingMinusReportsAtOnce();
    void invalidMark_data();
    void invalidMark();
    void startUpLoadsStoredColourButLineStaysRed();
    void savedSettingsComeBackAtTheNextStart();
    void loadErrorsEndStartUp_data();
    void loadErrorsEndStartUp();

private:
    const std::vector<FakeDialogs::Shown>& shown() { return m_world->dialogs().shown; }

    std::unique_ptr<WindowFixture> m_world;
};

void TestOptions::plottingShowsTheLineInTheBoxColour()
{
    TForm1& f = m_world->form;
    ChartModel& series = f.chartModel();
    series.addPoints({{45000.1, 20.0}, {45000.2, 21.0}});
    // Changing the box while plotting is unticked leaves the line at its starting colour.
    widgetsOf(f).ColorBox1->setSelected(Blue);
    QCOMPARE(series.seriesColour(), Red);

    QTest::mouseClick(widgetsOf(f).CheckBox1, Qt::LeftButton);
    QVERIFY(widgetsOf(f).CheckBox1->isChecked());
    QCOMPARE(series.seriesColour(), Blue);
    QVERIFY(series.seriesActive());
    QVERIFY(widgetsOf(f).ColorBox1->isEnabled());

    widgetsOf(f).ColorBox1->setSelected(Green);
    widgetsOf(f).CheckBox1->setChecked(false);
    QCOMPARE(series.seriesColour(), Green);  // unticking also takes the box's colour
    QVERIFY(!series.seriesActive());
    QVERIFY(!widgetsOf(f).ColorBox1->isEnabled());
    QCOMPARE(series.pointCount(), std::size_t(2));

    // The same state again fires nothing.
    widgetsOf(f).ColorBox1->setSelected(Blue);
    widgetsOf(f).CheckBox1->setChecked(false);
    QCOMPARE(series.seriesColour(), Green);
}

void TestOptions::colourChangesOnlyOnThePick()
{
    TForm1& f = m_world->form;
    ChartModel& series = f.chartModel();
    widgetsOf(f).CheckBox1->setChecked(true);

    // Setting the box from code is not a pick, so the line keeps its colour. Only the keyboard
    // step below changes it.
    widgetsOf(f).ColorBox1->setSelected(Green);
    QCOMPARE(series.seriesColour(), Red);

    // The operator steps to the next entry, clOlive after clGreen.
    QTest::keyClick(widgetsOf(f).ColorBox1, Qt::Key_Down);
    QCOMPARE(widgetsOf(f).ColorBox1->selected(), Colour(0x008080));
    QCOMPARE(series.seriesColour(), Colour(0x008080));
    QVERIFY(series.seriesActive());
}

void TestOptions::slidingEnablesTheLengthField()
{
    TForm1& f = m_world->form;
    widgetsOf(f).Edit10->setText("250");
    QTest::mouseClick(widgetsOf(f).CheckBox2, Qt::LeftButton);
    QVERIFY(widgetsOf(f).Edit10->isEnabled());
    QVERIFY(widgetsOf(f).Label3->isEnabled());
    QTest::mouseClick(widgetsOf(f).CheckBox2, Qt::LeftButton);
    QVERIFY(!widgetsOf(f).Edit10->isEnabled());
    QVERIFY(!widgetsOf(f).Label3->isEnabled());
    // Disabling the field keeps its text.
    QCOMPARE(widgetsOf(f).Edit10->text(), QString("250"));
}

// The wait is minutes plus seconds in ms, less 2000, and 0 when that is not positive. For example,
// 0 minutes and 3 seconds give 3000 - 2000 = 1000, and "00" minutes give 0. Empty text counts as
// 0, a leading space and "$" hexadecimal are accepted, and a negative minute count is kept but
// gives a wait of 0. A value that fails to convert leaves the field's previous ms in place and
// shows one error box.
void TestOptions::interval_data()
{
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("minutesMs");
    QTest::addColumn<int>("secondsMs");
    QTest::addColumn<int>("wait");
    QTest::addColumn<QString>("error");
    // Each case starts from 7 minutes and 0 seconds: a wait of 418000.
    QTest::newRow("0/2 is not above 2000") << "0" << "2" << 0 << 2000 << 0 << "";
    QTest::newRow("0/3") << "0" << "3" << 0 << 3000 << 1000 << "";
    QTest::newRow("1/0") << "1" << "0" << 60000 << 0 << 58000 << "";
    QTest::newRow("empty minutes") << "" << "5" << 0 << 5000 << 3000 << "";
    QTest::newRow("00") << "00" << "0" << 0 << 0 << 0 << "";
    QTest::newRow("leading space") << " 5" << "0" << 300000 << 0 << 298000 << "";
    QTest::newRow("hexadecimal") << "$A" << "0" << 600000 << 0 << 598000 << "";
    QTest::newRow("negative") << "-1" << "0" << -60000 << 0 << 0 << "";
    QTest::newRow("trailing space") << "5 " << "0" << 420000 << 0 << 418000
                                    << "'5 ' is not a valid integer value.";
    QTest::newRow("bad seconds") << "7" << "1a" << 420000 << 0 << 418000
                                 << "'1a' is not a valid integer value.";
}

void TestOptions::interval()
{
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    QFETCH(int, minutesMs);
    QFETCH(int, secondsMs);
    QFETCH(int, wait);
    QFETCH(QString, error);
    TForm1& f = m_world->form;
    const RecorderState& s = f.state();
    // Setting 7 minutes, with seconds still 0, gives the common starting wait.
    widgetsOf(f).Edit1->setText("7");
    QCOMPARE(s.IntervalWait, 418000);

    // Seconds are set before minutes. Each change recomputes the wait from both stored values.
    widgetsOf(f).Edit2->setText(seconds);
    widgetsOf(f).Edit1->setText(minutes);
    QCOMPARE(s.IntervalMinutesMs, minutesMs);
    QCOMPARE(s.IntervalSecondsMs, secondsMs);
    QCOMPARE(s.IntervalWait, wait);
    // The text stays exactly as typed, even when it does not convert.
    QCOMPARE(widgetsOf(f).Edit1->text(), minutes);
    QCOMPARE(widgetsOf(f).Edit2->text(), seconds);
    if (error.isEmpty()) {
        QVERIFY(shown().empty());
    } else {
        QCOMPARE(shown().size(), std::size_t(1));
        QCOMPARE(shown()[0].kind, std::string("error"));
        QCOMPARE(QString::fromStdString(shown()[0].text), error);
    }
}

void TestOptions::typingALeadingMinusReportsAtOnce()
{
    TForm1& f = m_world->form;
    widgetsOf(f).Edit1->setText("1");
    // Clearing leaves empty text, which counts as 0 minutes without any error.
    widgetsOf(f).Edit1->clear();
    // Typing sends "-" first. It fails to convert and is reported at once. Then "-1" converts to
    // -60000 with a wait of 0, so only one box appears.
    QTest::keyClicks(widgetsOf(f).Edit1, "-1");
    QCOMPARE(shown().size(), std::size_t(1));
    QCOMPARE(shown()[0].text, std::string("'-' is not a valid integer value."));
    QCOMPARE(f.state().IntervalMinutesMs, -60000);
    QCOMPARE(f.state().IntervalWait, 0);
}

void TestOptions::invalidMark_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("tip");      // while the field is valid
    QTest::addColumn<QString>("warning");  // while it is not
    const QString integer = QString::fromUtf8("Niepoprawna liczba całkowita");
    const QString upper = QString::fromUtf8("Górny próg alarmu");
    const QString lower = QString::fromUtf8("Dolny próg alarmu");
    const QString number = QString::fromUtf8(": niepoprawna liczba");
    QTest::newRow("minutes") << "Edit1" << "5 " << "" << "" << integer;
    QTest::newRow("seconds") << "Edit2" << "x" << "0" << "" << integer;
    QTest::newRow("length zero") << "Edit10" << "0" << "1" << "" << integer;
    QTest::newRow("length text") << "Edit10" << "sto" << "100" << "" << integer;
    QTest::newRow("upper threshold") << "Edit4" << "" << "-5" << upper << upper + number;
    QTest::newRow("upper with a point") << "Edit4" << "22.5." << "22.5" << upper << upper + number;
    // Thresholds accept either a point or a comma, and a "$" value. A trailing space or an inner
    // space makes them invalid.
    QTest::newRow("lower threshold") << "Edit5" << "22,5 " << "$16" << lower << lower + number;
    QTest::newRow("lower with a comma") << "Edit5" << "2 2" << "21,3" << lower << lower + number;
}

void TestOptions::invalidMark()
{
    QFETCH(QString, field);
    QFETCH(QString, bad);
    QFETCH(QString, good);
    // Fields are looked up by object name, so a renamed field fails here rather than being
    // silently skipped.
    auto* edit = m_world->form.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    QFETCH(QString, tip);
    QFETCH(QString, warning);
    QVERIFY(!markedInvalid(edit, warning));
    QCOMPARE(edit->toolTip(), tip);
    // The normal text colour is kept so the end can check it comes back exactly, not merely
    // non-red.
    const QColor normal = edit->palette().color(QPalette::Active, QPalette::Text);

    edit->setText(bad);
    QVERIFY(markedInvalid(edit, warning));
    QCOMPARE(edit->text(), bad);
    edit->setText(good);
    QVERIFY(!markedInvalid(edit, warning));
    QCOMPARE(edit->toolTip(), tip);
    QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), normal);
}

void TestOptions::startUpLoadsStoredColourButLineStaysRed()
{
    // Loading 1 minute and 30 seconds gives 60000 + 30000 - 2000 = 88000 ms of wait.
    writeSettings(settingsLines("kresl", "16711680", "1", "30"));
    LoadSettingsStep(m_world->form);
    TForm1& f = m_world->form;
    QCOMPARE(widgetsOf(f).ColorBox1->selected(), Blue);
    QVERIFY(widgetsOf(f).ColorBox1->isEnabled());
    // Loading sets the box but runs no colour change on the line, so it stays Red.
    QCOMPARE(f.chartModel().seriesColour(), Red);
    QVERIFY(f.chartModel().seriesActive());
    QVERIFY(widgetsOf(f).Edit10->isEnabled());
    QVERIFY(widgetsOf(f).Label3->isEnabled());
    QCOMPARE(f.state().IntervalMinutesMs, 60000);
    QCOMPARE(f.state().IntervalSecondsMs, 30000);
    QCOMPARE(f.state().IntervalWait, 88000);
    QVERIFY(shown().empty());

    // The stored colour reaches the line with the next click on "Kresl".
    QTest::mouseClick(widgetsOf(f).CheckBox1, Qt::LeftButton);
    QCOMPARE(f.chartModel().seriesColour(), Blue);
}

void TestOptions::savedSettingsComeBackAtTheNextStart()
{
    TForm1& f = m_world->form;
    widgetsOf(f).Edit4->setText("31");
    // Forty characters are typed, but 32 come back at the next start.
    widgetsOf(f).Edit5->setText(QString(40, 'a'));
    widgetsOf(f).CheckBox3->setChecked(true);
    widgetsOf(f).CheckBox1->setChecked(true);
    widgetsOf(f).ColorBox1->setSelected(0xFF00000F);  // clBtnFace
    widgetsOf(f).Edit10->setText("15");
    widgetsOf(f).Edit1->setText("2");
    widgetsOf(f).Edit2->setText("5");
    // Button1 saves the settings to the file that LoadSettingsStep reads below.
    QTest::mouseClick(widgetsOf(f).Button1, Qt::LeftButton);
    QVERIFY(shown().empty());

    TForm1 next(m_world->fx.services.form());
    LoadSettingsStep(next);
    QCOMPARE(widgetsOf(next).Edit4->text(), QString("31"));
    QCOMPARE(widgetsOf(next).Edit5->text(), QString(32, 'a'));
    QVERIFY(widgetsOf(next).CheckBox3->isChecked());
    QVERIFY(!widgetsOf(next).CheckBox2->isChecked());
    QVERIFY(widgetsOf(next).CheckBox1->isChecked());
    QCOMPARE(widgetsOf(next).ColorBox1->selected(), Colour(0xFF00000F));
    QCOMPARE(widgetsOf(next).Edit10->text(), QString("15"));
    QCOMPARE(widgetsOf(next).Edit1->text(), QString("2"));
    QCOMPARE(widgetsOf(next).Edit2->text(), QString("5"));
    // The reloaded 2 minutes and 5 seconds give 120000 + 5000 - 2000 = 123000.
    QCOMPARE(next.state().IntervalWait, 123000);
    QVERIFY(shown().empty());
}

void TestOptions::loadErrorsEndStartUp_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("seconds");  // Edit2 once loading has ended
    // The "no file" row writes nothing and relies on no config.kvt being in the folder.
    QTest::newRow("no file") << QStringList() << "EInOutError" << "File not found" << "0";
    QTest::newRow("colour") << settingsLines("kresl", "red", "1", "30") << "EInOutError"
                            << "Invalid numeric input" << "0";
    QTest::newRow("minutes") << settingsLines("kresl", "255", "5 ", "30") << "EConvertError"
                             << "'5 ' is not a valid integer value" << "0";
    // Seconds are the last line read, so Edit2 already holds the bad text when conversion fails.
    // In the minutes row, loading stopped before reaching seconds, so Edit2 is still "0".
    QTest::newRow("seconds") << settingsLines("kresl", "255", "1", "3O") << "EConvertError"
                             << "'3O' is not a valid integer value" << "3O";
}

void TestOptions::loadErrorsEndStartUp()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, seconds);
    if (!lines.isEmpty())
        writeSettings(lines);
    try {
        LoadSettingsStep(m_world->form);
        // Loading that raises no Error fails the test.
        QFAIL("no error");
    } catch (const Error& e) {
        QCOMPARE(QString::fromStdString(e.kind()), kind);
        QCOMPARE(QString(e.what()), message);
    }
    // Raised to the start-up, not reported in the window's error box, and
    // the loading stopped where the error came.
    QVERIFY(shown().empty());
    QCOMPARE(widgetsOf(m_world->form).Edit2->text(), seconds);

    // Once loading is over, the handlers report their errors again.
    widgetsOf(m_world->form).Edit1->setText("x");
    QCOMPARE(shown().size(), std::size_t(1));
    QCOMPARE(shown()[0].kind, std::string("error"));
}

QTEST_MAIN(TestOptions)
#include "options_test.moc"
