#pragma once
// What the operator sees while discovery holds the window: a busy cursor and
// a small label over the chart naming the port being tried. Discovery blocks
// the window's thread, so the label is repainted at once rather than through
// the event loop. Both go before discovery's first box, so the box shows the
// normal cursor, and at the latest when this object goes, whatever was thrown.
#include <QPointer>

#include "controls.h"
#include "dialogs.h"

class QLabel;
class QWidget;

namespace pom {

class DiscoveryProgress final : public Dialogs {
public:
    // over: the widget the label covers; nullptr shows the cursor alone.
    DiscoveryProgress(Dialogs& dialogs, QWidget* over);
    ~DiscoveryProgress() override;
    DiscoveryProgress(const DiscoveryProgress&) = delete;
    DiscoveryProgress& operator=(const DiscoveryProgress&) = delete;

    void attempt(int portNumber);
    void finish();

    // Each ends the busy look, then asks the real dialogs; a beep needs no end.
    void message(const std::string& text, const std::string& title) override { finish(); m_dialogs.message(text, title); }
    void error(const std::string& text) override { finish(); m_dialogs.error(text); }
    void applicationError(const std::string& text) override { finish(); m_dialogs.applicationError(text); }
    bool confirm(const std::string& text, const std::string& title) override
    {
        finish();
        return m_dialogs.confirm(text, title);
    }
    std::optional<std::string> openFileName() override { finish(); return m_dialogs.openFileName(); }
    std::optional<std::string> saveFileName() override { finish(); return m_dialogs.saveFileName(); }
    void beep() override { m_dialogs.beep(); }
    bool printDialog(Printer& printer) override { finish(); return m_dialogs.printDialog(printer); }

private:
    void showLabel(int portNumber);

    Dialogs& m_dialogs;
    QPointer<QWidget> m_over;
    QPointer<QLabel> m_label;
    bool m_busy = false;
};

// The label's text for port n.
QString portAttemptText(int portNumber);

// The chart of the shown window whose controls these are; nullptr when the
// controls are not a window's (tests) or the window is not on screen.
QWidget* discoveryLabelPlace(Controls& controls);

} // namespace pom
