#pragma once
// An alarm or silence as a desktop notification through the freedesktop
// notification service on the session bus; its end replaces it. A bus or
// service that is not there is no fault: the notification is only missed.
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "event_judge.h"

namespace pom {

struct NoticeText {
    std::string summary;
    std::string body;
    bool critical = false;
};

// The Polish texts for an event that is notified; nothing for others.
// upper and lower as the fields hold them, time as "14:05:07".
std::optional<NoticeText> noticeFor(const Event& event, const std::string& upper, const std::string& lower,
                                    const std::string& time);

class DesktopNotice : public QObject {
    Q_OBJECT
public:
    // acknowledged: the operator chose "Potwierdź" on one of ours.
    explicit DesktopNotice(std::function<void()> acknowledged);

    void show(const Event& event, const std::string& upper, const std::string& lower);

private:
    void notify(const NoticeText& text, unsigned& id, bool keepId);
    // A bus signal reaches a slot only by its name.
    Q_SLOT void actionInvoked(uint id, const QString& action);

    std::function<void()> m_acknowledged;
    unsigned m_alarmId = 0;   // the excursion's notification, replaced by its end
    unsigned m_silentId = 0;
};

} // namespace pom
