/*
 * Lets the rest of the program reach the window's controls by their Ctl name, reading and setting
 * text, check state, enabled and visible state, colours and tips. widget() turns a Ctl into the
 * window or one of its widgets. Each method handles the menu entries Plik1 and Otwrz1 first, since
 * they are a menu and an action rather than widgets. Setters skip writes that change nothing. A
 * control that lacks the asked-for property throws std::invalid_argument. mirrorInto copies the
 * fields and check boxes into a ControlMirror and keeps that copy current through their change
 * signals.
 */
#include "form_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <stdexcept>

#include "colour_box.h"
#include "form_widgets.h"
#include "qt_colour.h"

namespace pom {

namespace {

// Declared noreturn so that text and checked may end with this call and need no return value.
[[noreturn]] void unsupported(const char* what)
{
    throw std::invalid_argument(std::string("This control has no ") + what);
}

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// System colours are resolved against the desktop palette; any other Colour comes out as the same
// QColor whatever the widget showed before.
void setWidgetColours(QWidget& widget, Colour background, Colour font)
{
    // System colours follow the desktop, not colours given to this widget before.
    const QPalette desktop = QApplication::palette(&widget);
    const QColor back = toQColor(background, desktop);
    const QColor fore = toQColor(font, desktop);
    // Starts from the widget's own palette, so that roles not set here keep their values.
    QPalette palette = widget.palette();
    // Edit fields paint Base and Text; everything else Window and WindowText.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, back);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, fore);
    // The same colours again (the alarm's every sample) would only make work
    // for the style and the screen reader.
    if (palette != widget.palette() || !widget.testAttribute(Qt::WA_SetPalette))
        widget.setPalette(palette);
    // A line edit paints its Base role itself; other widgets paint the Window role only with
    // auto-fill on.
    if (!qobject_cast<QLineEdit*>(&widget))
        widget.setAutoFillBackground(true);
}

// The menu entries give nullptr. enabled and visible return before reaching widget() for them, so
// their default branches never dereference a null.
QWidget* FormControls::widget(Ctl control) const
{
    const FormWidgets& f = m_widgets;
    switch (control) {
    case Ctl::Form: return &m_window;
    case Ctl::Edit1: return f.Edit1;
    case Ctl::Edit2: return f.Edit2;
    case Ctl::Edit3: return f.Edit3;
    case Ctl::Edit4: return f.Edit4;
    case Ctl::Edit5: return f.Edit5;
    case Ctl::Edit6: return f.Edit6;
    case Ctl::Edit10: return f.Edit10;
    case Ctl::CheckBox1: return f.CheckBox1;
    case Ctl::CheckBox2: return f.CheckBox2;
    case Ctl::CheckBox3: return f.CheckBox3;
    case Ctl::ColorBox1: return f.ColorBox1;
    case Ctl::Label3: return f.Label3;
    case Ctl::Label6: return f.Label6;
    case Ctl::OpenComm: return f.OpenComm;
    case Ctl::Button1: return f.Button1;
    case Ctl::Plik1:
    case Ctl::Otwrz1: return nullptr;  // menu entries are actions, not widgets
    }
    // Reached only for a value outside the listed enumerators.
    return nullptr;
}

std::string FormControls::text(Ctl control)
{
    switch (control) {
    case Ctl::Form: return m_window.windowTitle().toStdString();
    case Ctl::Plik1: return m_widgets.Plik1->title().toStdString();
    case Ctl::Otwrz1: return m_widgets.Otwrz1->text().toStdString();
    default: break;
    }
    // QCheckBox and QPushButton both pass as QAbstractButton. Anything no cast accepts, including
    // nullptr, falls through to the throw.
    QWidget* w = widget(control);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().toStdString();
    if (auto* box = qobject_cast<ColorBox*>(w))
        return box->currentText().toStdString();
    unsupported("text");
}

void FormControls::setText(Ctl control, const std::string& text)
{
    const QString value = qs(text);
    switch (control) {
    case Ctl::Form: m_window.setWindowTitle(value); return;
    case Ctl::Plik1: m_widgets.Plik1->setTitle(value); return;
    case Ctl::Otwrz1: m_widgets.Otwrz1->setText(value); return;
    default: break;
    }
    QWidget* w = widget(control);
    // Buttons and labels are set without comparing the text first.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // An unchanged reading is not written again: that would still cost
        // the screen reader a text event.
        if (edit->text() != value)
            edit->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(value);
    else
        unsupported("text to set");
}

bool FormControls::checked(Ctl control)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget(control)))
        return box->isChecked();
    unsupported("check state");
}

void FormControls::setChecked(Ctl control, bool on)
{
    if (auto* box = qobject_cast<QCheckBox*>(widget(control)))
        box->setChecked(on);
    else
        unsupported("check state");
}

bool FormControls::enabled(Ctl control)
{
    switch (control) {
    case Ctl::Plik1: return m_widgets.Plik1->menuAction()->isEnabled();
    case Ctl::Otwrz1: return m_widgets.Otwrz1->isEnabled();
    default: return widget(control)->isEnabled();
    }
}

void FormControls::setEnabled(Ctl control, bool on)
{
    switch (control) {
    case Ctl::Plik1: m_widgets.Plik1->menuAction()->setEnabled(on); return;
    case Ctl::Otwrz1: m_widgets.Otwrz1->setEnabled(on); return;
    default:
        // The widget's own disabled attribute equals on only when it disagrees with the request.
        // For example, on = true with WA_Disabled set enables it; on = true without the attribute
        // makes no call.
        if (widget(control)->testAttribute(Qt::WA_Disabled) == on)
            widget(control)->setEnabled(on);
        return;
    }
}

bool FormControls::visible(Ctl control)
{
    switch (control) {
    case Ctl::Plik1: return m_widgets.Plik1->menuAction()->isVisible();
    case Ctl::Otwrz1: return m_widgets.Otwrz1->isVisible();
    // The window reports whether it is actually shown, not only its setting.
    case Ctl::Form: return m_window.isVisible();
    default: {
        // The control's own setting, also before the window is first shown.
        QWidget* w = widget(control);
        return w->isVisibleTo(w->window());
    }
    }
}

void FormControls::setVisible(Ctl control, bool on)
{
    switch (control) {
    case Ctl::Plik1: m_widgets.Plik1->menuAction()->setVisible(on); return;
    case Ctl::Otwrz1: m_widgets.Otwrz1->setVisible(on); return;
    default: {
        QWidget* w = widget(control);
        // isHidden equals on only when the setting must change. For example, on = true on a hidden
        // widget shows it; on = true on one not hidden makes no call.
        if (w->isHidden() == on)
            w->setVisible(on);
        return;
    }
    }
}

void FormControls::setColours(Ctl control, Colour background, Colour font)
{
    QWidget* w = widget(control);
    // Only the menu entries give nullptr here; Form colours the window itself.
    if (!w)
        unsupported("colours");
    setWidgetColours(*w, background, font);
}

Colour FormControls::selectedColour()
{
    return m_widgets.ColorBox1->selected();
}

void FormControls::setSelectedColour(Colour colour)
{
    m_widgets.ColorBox1->setSelected(colour);
}

void FormControls::setToolTip(Ctl control, const std::string& text)
{
    QWidget* w = widget(control);
    if (!w)
        unsupported("tip");
    // An unchanged tip is not set again, as with field text.
    if (w->toolTip() != qs(text))
        w->setToolTip(qs(text));
}

void FormControls::mirrorInto(ControlMirror& into)
{
    // Each field is copied once now, then on every textChanged. Text set from code emits that
    // signal too, so the mirror follows it. into is captured by reference, and each connection has
    // the edit as its context.
    for (const Ctl c : {Ctl::Edit1, Ctl::Edit2, Ctl::Edit3, Ctl::Edit4, Ctl::Edit5, Ctl::Edit6, Ctl::Edit10}) {
        auto* edit = qobject_cast<QLineEdit*>(widget(c));
        into.setText(c, edit->text().toStdString());
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [&into, c](const QString& text) { into.setText(c, text.toStdString()); });
    }
    for (const Ctl c : {Ctl::CheckBox1, Ctl::CheckBox2, Ctl::CheckBox3}) {
        auto* box = qobject_cast<QCheckBox*>(widget(c));
        into.setChecked(c, box->isChecked());
        // toggled is also emitted by setChecked, so a check state changed from code reaches the
        // mirror as well.
        QObject::connect(box, &QCheckBox::toggled, box, [&into, c](bool on) { into.setChecked(c, on); });
    }
}

} // namespace pom
