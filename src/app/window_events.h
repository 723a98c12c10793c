#pragma once
// The window's share of the events: the same hub as pomiarownik-rec, with
// pomiarownik.conf read once at start and a bad line shown once; the desktop
// notification and the sound that repeats until the operator acknowledges
// it by clicking the reading, pressing Escape or choosing "Potwierdź".
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "desktop_notice.h"
#include "dialogs.h"
#include "event_hub.h"
#include "recorder_state.h"

class QWidget;

namespace pom {

// Every few seconds while an alarm or silence waits for the operator.
constexpr int SoundRepeatMs = 5000;

// The system's alarm sound through paplay where both are there, else the bell.
void playAlarmSound();

class WindowEvents : public QObject {
public:
    // model: the thermometer found, empty before. reading: the big digits, which a click acknowledges on; window: where
    // Escape does, through a shortcut of its own.
    WindowEvents(RecorderState& state, Controls& controls, std::function<std::string()> model,
                 Dialogs& dialogs, QWidget& reading, QWidget& window);
    ~WindowEvents() override;

    SessionObserver& observer() { return *m_hub; }
    EventHub& hub() { return *m_hub; }
    const EventConf& conf() const { return m_conf; }
    bool ringing() const { return m_sound.isActive(); }
    // The operator has seen it: the sound stops, the record notes it.
    void acknowledge();
    // The sound, for tests.
    void setPlayer(std::function<void()> play) { m_play = std::move(play); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void heard(const Event& event);

    Controls& m_controls;
    QWidget& m_reading;
    EventConf m_conf;
    std::unique_ptr<EventHub> m_hub;
    std::unique_ptr<DesktopNotice> m_notice;
    QTimer m_sound;
    std::function<void()> m_play = &playAlarmSound;
    bool m_alarm = false;    // an excursion under way
    bool m_silent = false;   // silence under way
    bool m_awaiting = false; // one of them not acknowledged yet
};

} // namespace pom
