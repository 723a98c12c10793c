#pragma once
// The Controls seam over the window's widgets. Setting a text or a check
// state goes through the widget, so its change signal fires exactly when the
// value differs; setting the colour box's selection fires nothing.
#include <QWidget>

#include "control_mirror.h"
#include "controls.h"

namespace pom {

struct FormWidgets;

// Background and font colour of a widget; system colours from its palette.
void setWidgetColours(QWidget& widget, Colour background, Colour font);

class FormControls final : public Controls {
public:
    FormControls(QWidget& window, const FormWidgets& widgets) : m_window(window), m_widgets(widgets) {}

    // Keeps into current with the edit fields' texts and the check boxes'
    // marks from now on, whoever changes them. Once the widgets exist.
    void mirrorInto(ControlMirror& into);

    std::string text(Ctl control) override;
    void setText(Ctl control, const std::string& text) override;
    bool checked(Ctl control) override;
    void setChecked(Ctl control, bool on) override;
    bool enabled(Ctl control) override;
    void setEnabled(Ctl control, bool on) override;
    bool visible(Ctl control) override;
    void setVisible(Ctl control, bool on) override;
    void setColours(Ctl control, Colour background, Colour font) override;
    Colour selectedColour() override;
    void setSelectedColour(Colour colour) override;
    void setToolTip(Ctl control, const std::string& text) override;

private:
    QWidget* widget(Ctl control) const;

    QWidget& m_window;
    const FormWidgets& m_widgets;
};

} // namespace pom
