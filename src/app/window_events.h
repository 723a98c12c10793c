#pragma once
// The window's share of the events: the same hub as pomiarownik-rec, with
// pomiarownik.conf read once at start and a bad line shown once.
#include <QObject>
#include <functional>
#include <memory>

#include "dialogs.h"
#include "event_hub.h"
#include "recorder_state.h"

namespace pom {

class WindowEvents : public QObject {
public:
    // portTip: the port button's tip, which names the thermometer found.
    WindowEvents(RecorderState& state, Controls& controls, std::function<std::string()> portTip,
                 Dialogs& dialogs);
    ~WindowEvents() override;

    SessionObserver& observer() { return *m_hub; }
    EventHub& hub() { return *m_hub; }
    const EventConf& conf() const { return m_conf; }

private:
    EventConf m_conf;
    std::unique_ptr<EventHub> m_hub;
};

} // namespace pom
