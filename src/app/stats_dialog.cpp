/*
 * Builds the statistics dialog as a grid of labels over a button box, one grid row per StatsRow,
 * with its label in column 0 and its cells from column 1 on. Kopiuj puts the rows' table text on
 * the clipboard, and Zamknij, having the reject role, closes the dialog through the box's rejected
 * signal. The rows are kept in the dialog, so the copy works from the same figures the grid shows.
 */
#include "stats_dialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pom {

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

StatsDialog::StatsDialog(std::vector<StatsRow> rows, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows))
{
    setWindowTitle(QStringLiteral("Statystyka"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const StatsRow& row = m_rows[static_cast<std::size_t>(r)];
        auto* label = new QLabel(qs(row.label));
        // Each widget gets a name built from its row and column: row 2 gives "label2", and that
        // row's first cell "cell2_0".
        label->setObjectName(QStringLiteral("label%1").arg(r));
        grid->addWidget(label, r, 0);
        for (int c = 0; c < static_cast<int>(row.cells.size()); ++c) {
            auto* cell = new QLabel(qs(row.cells[static_cast<std::size_t>(c)]));
            cell->setObjectName(QStringLiteral("cell%1_%2").arg(r).arg(c));
            cell->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // A screen reader reads the figure with what it is.
            cell->setAccessibleName(label->text());
            grid->addWidget(cell, r, c + 1);
        }
    }
    auto* buttons = new QDialogButtonBox;
    m_copy = buttons->addButton(QStringLiteral("&Kopiuj"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::RejectRole);
    // Zamknij is the default button, so Enter closes the dialog rather than copying.
    m_close->setDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &StatsDialog::copy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void StatsDialog::copy()
{
    QGuiApplication::clipboard()->setText(qs(statsTable(m_rows)));
}

} // namespace pom
