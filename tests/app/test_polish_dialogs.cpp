// Qt's own dialogs speak Polish through Qt's translations, while the boxes
// whose texts the program fixes keep them; the print dialog offers no page
// range and no page set.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "print.h"
#include "qt_dialogs.h"
#include "qt_translations.h"

namespace {

// Sorted so the comparison does not depend on the order the box lays out its buttons; a yes/no box
// gives {"&No", "&Yes"}.
QStringList buttonTexts(QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

} // namespace

class TestPolishDialogs : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests; a failure here stops the whole test case.
    void initTestCase() { QVERIFY(pom::installQtTranslations()); }
    void fileDialogsSpeakPolish();
    void fixedBoxTextsStay();
    void printDialogOffersNoPageRangeNorPageSet();
};

void TestPolishDialogs::fileDialogsSpeakPolish()
{
    pom::QtDialogs dialogs("pomiarownik");
    QString nameLabel;
    QString title;
    bool seen = false;
    QTimer poll;
    // The dialog runs its own modal event loop. A timer polling every 10 ms therefore finds it as
    // the active modal widget, reads it and rejects it. The poll stops after the first hit.
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        title = dialog->windowTitle();
        // If no child of this name is found, the label stays empty and the comparison below fails.
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            nameLabel = label->text();
        dialog->reject();
    });
    poll.start(10);
    // The dialog was rejected, so no file name comes back.
    QVERIFY(!dialogs.saveImageFileName());
    QVERIFY(seen);
    QCOMPARE(nameLabel, QString("Nazwa &pliku:"));
    QCOMPARE(title, QString("Zachowaj jako"));
}

void TestPolishDialogs::fixedBoxTextsStay()
{
    pom::QtDialogs dialogs("pomiarownik");
    QString title;
    QStringList buttons;
    QTimer poll;
    // This poll is never stopped because it answers three boxes in turn. Each answer overwrites
    // title and buttons, so each check below reads the box that was just closed.
    connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        buttons = buttonTexts(*box);
        // A one-button box is closed with Ok; the two-button confirm is answered No, so confirm
        // returns false.
        box->button(box->buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
    });
    poll.start(10);
    QVERIFY(!dialogs.confirm(QString::fromUtf8("Zakończenie pomiaru i zamknięcie aplikacji?").toStdString(),
                             "Confirm"));
    QCOMPARE(title, QString("Confirm"));
    QCOMPARE(buttons, (QStringList{"&No", "&Yes"}));
    dialogs.message("Znaleziono", "Uwaga !");
    QCOMPARE(buttons, QStringList{"OK"});
    dialogs.error("File access denied.");
    QCOMPARE(buttons, QStringList{"OK"});
}

void TestPolishDialogs::printDialogOffersNoPageRangeNorPageSet()
{
    pom::QtDialogs dialogs("pomiarownik");
    pom::Printer printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    bool seen = false;
    // Both start true, so if the lambda never reached the dialog, the checks below fail together
    // with seen.
    bool rangeOffered = true;
    bool pageSetOffered = true;
    QString title;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        title = dialog->windowTitle();
        // Open the options part, where the range and the page set would be.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text().contains(">>"))
                b->click();
        // Lets the expanded part lay itself out before visibility is read.
        QApplication::processEvents();
        const auto offered = [dialog](const char* name) {
            auto* w = dialog->findChild<QWidget*>(QLatin1String(name));
            // A widget that is missing, or hidden within the dialog, counts as not offered.
            return w && w->isVisibleTo(dialog);
        };
        rangeOffered = offered("gbPrintRange");
        pageSetOffered = offered("pageSetCombo");
        dialog->reject();
    });
    poll.start(10);
    // The dialog was rejected, so printDialog reports false.
    QVERIFY(!dialogs.printDialog(printer));
    QVERIFY(seen);
    QCOMPARE(title, QString("Drukowanie"));
    QVERIFY(!rangeOffered);
    QVERIFY(!pageSetOffered);
}

QTEST_MAIN(TestPolishDialogs)
#include "test_polish_dialogs.moc"
