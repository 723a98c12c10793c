#include "window_events.h"

#include <QMetaObject>
#include <filesystem>

namespace pom {

WindowEvents::WindowEvents(RecorderState& state, Controls& controls, std::function<std::string()> portTip,
                           Dialogs& dialogs)
{
    const EventConfRead read = readEventConf(EventConfName);
    m_conf = read.conf;
    std::error_code ec;
    const auto folder = std::filesystem::current_path(ec);
    // Every hub call comes on the UI thread: the session crosses to it.
    m_hub = std::make_unique<EventHub>(EventHubParts{
        m_conf, folder.string(), [&state] { return state.LogFileName; },
        [portTip] { return modelOf(portTip()); }, [&state] { return state.PortName; },
        &controls,
        [this, &dialogs](const std::string& message) {
            QMetaObject::invokeMethod(this, [&dialogs, message] { dialogs.error(message); }, Qt::QueuedConnection);
        }});
    if (read.problems.empty())
        return;
    std::string text;
    for (const std::string& problem : read.problems)
        text += (text.empty() ? "" : "\n") + problem;
    // Once, when the window is up; recording goes on with the defaults.
    QMetaObject::invokeMethod(this, [&dialogs, text] { dialogs.error(text); }, Qt::QueuedConnection);
}

WindowEvents::~WindowEvents() = default;

} // namespace pom
