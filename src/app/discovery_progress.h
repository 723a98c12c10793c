#pragma once
// What the operator sees while discovery holds the window: a busy cursor and
// a small label over the chart naming the port being tried. Discovery blocks
// the window's thread, so the label is repainted at once rather than through
// the event loop. Both go before discovery's first box, so the box shows the
// normal cursor, and at the latest when this object goes, whatever was thrown.
#include <QPointer>

#include "dialogs.h"

class QLabel;
class QWidget;

namespace pom {

class DiscoveryProgress final : public ForwardingDialogs {
public:
    // over: the widget the label covers (the chart); nullptr, or a widget
    // not on screen, shows the cursor alone.
    DiscoveryProgress(Dialogs& dialogs, QWidget* over);
    ~DiscoveryProgress() override;
    DiscoveryProgress(const DiscoveryProgress&) = delete;
    DiscoveryProgress& operator=(const DiscoveryProgress&) = delete;

    void attempt(int portNumber);
    void finish();

private:
    // Every box and dialog ends the busy look first.
    void beforeAsking() override { finish(); }
    void showLabel(int portNumber);

    QPointer<QWidget> m_over;
    QPointer<QLabel> m_label;
    bool m_busy = false;
};

// The label's text for port n.
QString portAttemptText(int portNumber);

} // namespace pom
