#pragma once
// "Statystyka": the figures of the chart's shown range, one row each, with
// "Kopiuj" for the clipboard and "Zamknij".
#include <QDialog>
#include <vector>

#include "range_stats.h"

class QPushButton;

namespace pom {

class StatsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit StatsDialog(std::vector<StatsRow> rows, QWidget* parent = nullptr);

    QPushButton* copyButton() const { return m_copy; }
    QPushButton* closeButton() const { return m_close; }

private:
    void copy();

    std::vector<StatsRow> m_rows;
    QPushButton* m_copy = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace pom
