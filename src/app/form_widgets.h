#pragma once
// The window's widgets, by their designer names. The window builds them and
// keeps them to itself; the parts that draw or describe them get this list.
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace pom {

class ChartView;
class ColorBox;

struct FormWidgets {
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit10 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    ColorBox* ColorBox1 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label6 = nullptr;
    QFrame* Panel2 = nullptr;
    QPushButton* OpenComm = nullptr;
    QPushButton* Button1 = nullptr;
    ChartView* Chart1 = nullptr;
    // Unused by any operation, but part of the design.
    QLabel* unnamedLabel = nullptr;

    QMenu* Plik1 = nullptr;
    QAction* Otwrz1 = nullptr;
    QAction* Zapisz1 = nullptr;
    QAction* Drukuj1 = nullptr;
    QAction* Zakocz1 = nullptr;
    QMenu* Pomoc1 = nullptr;
    QAction* Oprogramie1 = nullptr;
};

} // namespace pom
