// "Otwórz", "Zapisuj jako" and "Zapis ustawień" on the window.
#include <QApplication>
#include <QCursor>

#include "errors.h"
#include "chart_view.h"
#include "form.h"
#include "interval.h"
#include "replay.h"
#include "save_as.h"
#include "settings.h"

namespace pom {

namespace {

// The window does not respond while a log is read: once a file has been
// chosen the cursor says so, until this goes.
class BusyOnceChosen final : public ForwardingDialogs {
public:
    explicit BusyOnceChosen(Dialogs& dialogs) : ForwardingDialogs(dialogs) {}
    ~BusyOnceChosen() override
    {
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    BusyOnceChosen(const BusyOnceChosen&) = delete;
    BusyOnceChosen& operator=(const BusyOnceChosen&) = delete;

    std::optional<std::string> openFileName() override
    {
        auto chosen = ForwardingDialogs::openFileName();
        if (chosen && !m_busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_busy = true;
        }
        return chosen;
    }

private:
    bool m_busy = false;
};

// An interval field the next start could not convert would end that start:
// such a field is refused before the settings file is touched. What the
// next start converts is the field's text and the part of it the reader keeps.
void requireReadableInterval(Controls& controls)
{
    const auto readable = [&](Ctl field) {
        const std::string text = controls.text(field);
        return IntervalFieldConverts(text) && IntervalFieldConverts(text.substr(0, SettingsFieldLimit));
    };
    const bool minutes = readable(Ctl::Edit1);
    const bool seconds = readable(Ctl::Edit2);
    if (minutes && seconds)
        return;
    throw ConvertError(!minutes && !seconds
        ? "Nie zapisano ustawień: w polach „min” i „sek” nie ma poprawnych liczb całkowitych"
        : std::string("Nie zapisano ustawień: w polu „") + (minutes ? "sek" : "min")
              + "” nie ma poprawnej liczby całkowitej");
}

} // namespace

void TForm1::Otwrz1Click()
{
    BusyOnceChosen dialogs(m_services.dialogs);
    ReplayFound found;
    // The points read before an error stay on the chart, so they get their dates too.
    const auto dateTheReplay = [&] {
        if (found.chosen)
            Chart1->setCalendar(replayCalendar(found.dateText, m_services.formats));
    };
    try {
        pom::Otwrz1Click(m_state, m_state, *m_controls, m_chartModel, dialogs, m_services.formats, &found);
    } catch (...) {
        dateTheReplay();
        throw;
    }
    dateTheReplay();
}

void TForm1::Zapisz1Click()
{
    SaveLogAs(m_state, m_services.dialogs, *m_controls, m_services.clock, m_services.formats);
}

void TForm1::Button1Click()
{
    requireReadableInterval(*m_controls);
    pom::Button1Click(m_state, *m_controls);
}

} // namespace pom
