#include "file_commands.h"

#include <QApplication>
#include <QCursor>
#include <functional>
#include <utility>

#include "errors.h"
#include "chart_view.h"
#include "interval.h"
#include "log_follow.h"
#include "replay.h"
#include "save_as.h"
#include "settings.h"

namespace pom {

namespace {

// The window does not respond while a log is read: once a file has been
// chosen the cursor says so, until this goes. A chosen file also ends the
// following of the one before.
class BusyOnceChosen final : public ForwardingDialogs {
public:
    BusyOnceChosen(Dialogs& dialogs, std::function<void()> chosen)
        : ForwardingDialogs(dialogs), m_chosen(std::move(chosen))
    {
    }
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
        if (chosen)
            m_chosen();
        if (chosen && !m_busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_busy = true;
        }
        return chosen;
    }

private:
    std::function<void()> m_chosen;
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

FileCommands::FileCommands(FileCommandsEnv env) : m_env(env) {}

FileCommands::~FileCommands() = default;

void FileCommands::Otwrz1Click()
{
    BusyOnceChosen dialogs(m_env.dialogs, [this] { endFollowing(); });
    ReplayFound found;
    // The points read before an error stay on the chart, so they get their dates too.
    const auto dateTheReplay = [&] {
        if (found.chosen)
            dateAxis(found.dateText);
    };
    std::optional<LogReplay> replay;
    try {
        replay = pom::Otwrz1Click(m_env.state, m_env.state, m_env.with.controls, m_env.with.chart, dialogs, m_env.with.formats,
                                  &found);
    } catch (...) {
        dateTheReplay();
        throw;
    }
    dateTheReplay();
    // The file may still be written by another recorder: it is followed.
    if (replay)
        m_follower = std::make_unique<LogFollower>(
            std::move(*replay), FollowEnv{m_env.state, m_env.with.controls, m_env.with.chart, m_env.dialogs,
                                          m_env.with.formats,
                                          [this](const std::string& dateText) { dateAxis(dateText); }});
}

void FileCommands::dateAxis(const std::string& headerDate)
{
    m_env.view.setCalendar(replayCalendar(headerDate, m_env.with.formats));
}

void FileCommands::Zapisz1Click()
{
    SaveLogAs(m_env.state, m_env.dialogs, m_env.with.controls, m_env.with.clock, m_env.with.formats);
    // The copy is the current log now: the file it was copied from is no longer followed.
    if (m_follower && m_follower->name() != m_env.state.LogFileName)
        endFollowing();
}

bool FileCommands::following() const
{
    return m_follower && m_follower->following();
}

void FileCommands::endFollowing()
{
    if (m_follower)
        m_follower->end();
    m_follower.reset();
}

void FileCommands::Button1Click()
{
    requireReadableInterval(m_env.with.controls);
    pom::Button1Click(m_env.state, m_env.with.controls);
}

} // namespace pom
