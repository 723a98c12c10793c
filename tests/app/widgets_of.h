#pragma once
// The window's widgets as a test finds them: by their designer names, the
// way a screen reader or a GUI robot does, since the window keeps them to
// itself. A name that is not there fails loudly rather than giving null.
// In namespace pom, so a test finds it by its argument wherever it is.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "chart_view.h"
#include "colour_box.h"
#include "form.h"

namespace pom {

inline FormWidgets widgetsOf(TForm1& form)
{
    const auto find = [&form](auto*& into, const char* name) {
        QObject* found = form.findChild<QObject*>(QLatin1String(name));
        if (!found)
            throw std::logic_error(std::string("the window has no ") + name);
        into = static_cast<std::remove_reference_t<decltype(into)>>(found);
    };
    FormWidgets w;
    find(w.GroupBox1, "GroupBox1");
    find(w.Edit3, "Edit3");
    find(w.GroupBox3, "GroupBox3");
    find(w.CheckBox2, "CheckBox2");
    find(w.Label3, "Label3");
    find(w.Edit10, "Edit10");
    find(w.CheckBox1, "CheckBox1");
    find(w.ColorBox1, "ColorBox1");
    find(w.Edit6, "Edit6");
    find(w.GroupBox2, "GroupBox2");
    find(w.CheckBox3, "CheckBox3");
    find(w.Edit5, "Edit5");
    find(w.Edit4, "Edit4");
    find(w.GroupBox4, "GroupBox4");
    find(w.Edit1, "Edit1");
    find(w.Label4, "Label4");
    find(w.Edit2, "Edit2");
    find(w.Label2, "Label2");
    find(w.Label6, "Label6");
    find(w.Panel2, "Panel2");
    find(w.OpenComm, "OpenComm");
    find(w.Button1, "Button1");
    find(w.Chart1, "Chart1");
    find(w.Plik1, "Plik1");
    find(w.Otwrz1, "Otwrz1");
    find(w.Zapisz1, "Zapisz1");
    find(w.Drukuj1, "Drukuj1");
    find(w.Zakocz1, "Zakocz1");
    find(w.Pomoc1, "Pomoc1");
    find(w.Oprogramie1, "Oprogramie1");
    w.unnamedLabel = form.unnamedLabel();
    return w;
}

} // namespace pom
