#include "qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "print.h"

namespace pom {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// Qt's own dialogs speak Polish, but these boxes keep the texts they always had.
void keepButtonTexts(QMessageBox& box)
{
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "&Yes"}, {QMessageBox::No, "&No"}};
    for (const auto& [which, text] : texts)
        if (QAbstractButton* b = box.button(which))
            b->setText(QString::fromLatin1(text));
}

// The file the operator chose; nothing when the dialog was cancelled.
std::optional<std::string> chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

// "png" of "PNG (*.png)".
QString suffixOf(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// A save dialog whose filters each name one suffix: a name typed without one
// gets the suffix of the filter chosen, whichever it is when the operator
// confirms. A typed suffix stays.
void suffixFollowsFilter(QFileDialog& dialog, const QStringList& filters)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.constFirst());
    dialog.setDefaultSuffix(suffixOf(filters.constFirst()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
}

// Modal over the active window, which is the main window whenever the
// operator can act; before it is shown the box has no owner.
int showBox(QMessageBox::Icon icon, const std::string& title, const std::string& text,
            QMessageBox::StandardButtons buttons, QWidget* owner)
{
    QMessageBox box(icon, qs(title), qs(text), buttons, owner);
    box.setTextFormat(Qt::PlainText);
    keepButtonTexts(box);
    return box.exec();
}

} // namespace

QtDialogs::QtDialogs(std::string applicationTitle) : m_applicationTitle(std::move(applicationTitle)) {}

void QtDialogs::message(const std::string& text, const std::string& title)
{
    showBox(QMessageBox::NoIcon, title, text, QMessageBox::Ok, QApplication::activeWindow());
}

void QtDialogs::error(const std::string& text)
{
    showBox(QMessageBox::Critical, m_applicationTitle, text, QMessageBox::Ok,
            QApplication::activeWindow());
}

void QtDialogs::applicationError(const std::string& text)
{
    showBox(QMessageBox::Critical, "Application Error", text, QMessageBox::Ok, nullptr);
}

bool QtDialogs::confirm(const std::string& text, const std::string& title)
{
    QMessageBox box(QMessageBox::Question, qs(title), qs(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    keepButtonTexts(box);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> QtDialogs::openFileName()
{
    // No filter: every file is listed; a typed name need not exist.
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosenFile(dialog);
}

std::optional<std::string> QtDialogs::saveFileName()
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
    // The copy overwrites without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    return chosenFile(dialog);
}

std::optional<std::string> QtDialogs::saveImageFileName()
{
    QFileDialog dialog(QApplication::activeWindow());
    suffixFollowsFilter(dialog, {QStringLiteral("PNG (*.png)"), QStringLiteral("SVG (*.svg)"),
                                 QStringLiteral("PDF (*.pdf)")});
    return chosenFile(dialog);
}

std::optional<ChosenFile> QtDialogs::saveCsvFileName()
{
    // A new dialog each time: the first filter is chosen again, not remembered.
    const QStringList filters = {QStringLiteral("CSV (*.csv)"),
                                 QString::fromUtf8("CSV dla arkusza z przecinkiem (*.csv)")};
    QFileDialog dialog(QApplication::activeWindow());
    suffixFollowsFilter(dialog, filters);
    const std::optional<std::string> name = chosenFile(dialog);
    if (!name)
        return std::nullopt;
    const qsizetype filter = filters.indexOf(dialog.selectedNameFilter());
    return ChosenFile{*name, filter > 0 ? static_cast<std::size_t>(filter) : 0};
}

void QtDialogs::beep()
{
    QApplication::beep();
}

bool QtDialogs::printDialog(Printer& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    // Qt's own dialog shows its page range group, page set included, whatever
    // the options say; the print is one page, so the group goes once shown.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto* range = dialog.findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->hide();
    });
    return dialog.exec() == QDialog::Accepted;
}

} // namespace pom
