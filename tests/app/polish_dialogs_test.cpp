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

#include <functional>
#include <optional>

#include "modal_watch.h"
#include "print.h"
#include "qt_dialogs.h"
#include "qt_translations.h"

namespace {

using pom::test::ModalWatch;

// Sorts the texts so the check does not depend on the order the box lists its buttons; a
// confirmation compares as {"&No", "&Yes"} whichever comes first.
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
    // Runs once before any test slot, and every test below relies on the translations being
    // installed; if installQtTranslations returns false, the whole test case stops here.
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
    // The handler records the title and the file name label, then rejects; the rejection is why
    // saveImageFileName must return an empty optional.
    const ModalWatch<QFileDialog> watch([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        // The label is looked up by its object name; if Qt's dialog lacks it, nameLabel stays
        // empty and the comparison below fails instead of crashing.
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            nameLabel = label->text();
        dialog.reject();
    });
    QVERIFY(!dialogs.saveImageFileName());
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(nameLabel, QString("Nazwa &pliku:"));
    QCOMPARE(title, QString("Zachowaj jako"));
}

void TestPolishDialogs::fixedBoxTextsStay()
{
    pom::QtDialogs dialogs("pomiarownik");
    QString title;
    QStringList buttons;
    const ModalWatch<QMessageBox> watch([&](QMessageBox& box) {
        title = box.windowTitle();
        buttons = buttonTexts(box);
        // A box with one button is the message or error box and gets OK; the two-button
        // confirmation gets No, which is why confirm must return false.
        box.button(box.buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
    });
    // The question holds Polish letters, so it is built from UTF-8 before being passed as a
    // std::string.
    QVERIFY(!dialogs.confirm(QString::fromUtf8("Zakończenie pomiaru i zamknięcie aplikacji?").toStdString(),
                             "Confirm"));
    QCOMPARE(title, QString("Confirm"));
    QCOMPARE(buttons, (QStringList{"&No", "&Yes"}));
    dialogs.message("Znaleziono", "Uwaga !");
    // buttons is overwritten by each box, so each check sees only the box shown just before it.
    QCOMPARE(buttons, QStringList{"OK"});
    dialogs.error("File access denied.");
    QCOMPARE(buttons, QStringList{"OK"});
    // One confirmation, one message and one error box.
    QCOMPARE(watch.seen(), 3);
}

void TestPolishDialogs::printDialogOffersNoPageRangeNorPageSet()
{
    pom::QtDialogs dialogs("pomiarownik");
    pom::Printer printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Nothing when Qt's dialog no longer has the widget: then the program's
    // hiding of it misses too, and this test must say so.
    std::optional<bool> rangeOffered;
    std::optional<bool> pageSetOffered;
    QString title;
    const ModalWatch<QPrintDialog> watch([&](QPrintDialog& dialog) {
        title = dialog.windowTitle();
        // Open the options part, where the range and the page set would be.
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text().contains(">>"))
                b->click();
        // Gives the dialog a turn to handle the clicks on the ">>" buttons before the widgets are
        // looked up.
        QApplication::processEvents();
        // Yields nullopt when no child has that object name; otherwise whether the widget would be
        // visible whenever the dialog is. isVisibleTo is used because the dialog itself is about
        // to be rejected.
        const auto offered = [&dialog](const char* name) -> std::optional<bool> {
            auto* w = dialog.findChild<QWidget*>(QLatin1String(name));
            return w ? std::optional<bool>(w->isVisibleTo(&dialog)) : std::nullopt;
        };
        rangeOffered = offered("gbPrintRange");
        pageSetOffered = offered("pageSetCombo");
        // Rejecting is why printDialog must return false.
        dialog.reject();
    });
    QVERIFY(!dialogs.printDialog(printer));
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(title, QString("Drukowanie"));
    QVERIFY2(rangeOffered.has_value(), "the print dialog has no widget gbPrintRange");
    QVERIFY2(pageSetOffered.has_value(), "the print dialog has no widget pageSetCombo");
    QVERIFY(!*rangeOffered);
    QVERIFY(!*pageSetOffered);
}

QTEST_MAIN(TestPolishDialogs)
#include "polish_dialogs_test.moc"
