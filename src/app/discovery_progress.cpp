#include "discovery_progress.h"

#include <QApplication>
#include <QLabel>


namespace pom {

namespace {
constexpr int LabelInset = 8;  // from the chart's top left corner
constexpr int WidestPort = 255;

// A sibling over the chart, sized once for the widest text, so that a
// shorter one never leaves stale pixels behind.
QLabel* makePortLabel(QWidget& over)
{
    auto* label = new QLabel(portAttemptText(WidestPort), over.parentWidget());
    label->setObjectName(QStringLiteral("DiscoveryPort"));
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMargin(2);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setForegroundRole(QPalette::ToolTipText);
    label->adjustSize();
    label->move(over.geometry().topLeft() + QPoint(LabelInset, LabelInset));
    label->show();
    label->raise();
    return label;
}

} // namespace

QString portAttemptText(int portNumber)
{
    return QStringLiteral("Sprawdzany port: COM%1").arg(portNumber);
}

DiscoveryProgress::DiscoveryProgress(Dialogs& dialogs, QWidget* over)
    : ForwardingDialogs(dialogs), m_over(over), m_busy(true)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

DiscoveryProgress::~DiscoveryProgress()
{
    finish();
}

void DiscoveryProgress::attempt(int portNumber)
{
    // A window not on screen has nothing to show it on.
    if (m_busy && m_over && m_over->parentWidget() && m_over->isVisible())
        showLabel(portNumber);
}

void DiscoveryProgress::showLabel(int portNumber)
{
    if (!m_label)
        m_label = makePortLabel(*m_over);
    m_label->setText(portAttemptText(portNumber));
    m_label->repaint();
}

void DiscoveryProgress::finish()
{
    if (!m_busy)
        return;
    m_busy = false;
    delete m_label;
    QApplication::restoreOverrideCursor();
}

} // namespace pom
