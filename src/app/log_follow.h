#pragma once
// "Otwórz" on a log that another recorder is still writing keeps following
// it. Each whole line the file gains is drawn as soon as it reaches the file,
// read as the replay reads it, and the reading field shows its value with the
// alarm colours. A file put in its place is replayed from its start; a file
// that goes leaves the chart as it is, with a note saying so, until one is
// there again. Woken only by the system's file notification (inotify on
// Linux), never by a timer.
#include <QFileSystemWatcher>
#include <string>
#include <vector>

#include "chart.h"
#include "controls.h"
#include "dialogs.h"
#include "field_memory.h"
#include "regional.h"
#include "replay.h"
#include "samples.h"

namespace pom {

struct FollowEnv {
    SampleState& samples;
    Controls& controls;
    Chart& chart;
    Dialogs& dialogs;
    const RegionalFormats& formats;
};

// The chart's note while the followed file is missing.
std::string GoneNote(const std::string& path);

class LogFollower {
public:
    // Goes on from where the replay ended, and looks at the file at once for
    // what reached it meanwhile.
    LogFollower(LogReplay replay, FollowEnv env);

    const std::string& name() const { return m_replay.name(); }
    // False once a line that could not be read, or a file that could not be
    // read, ended the following; it was reported then.
    bool following() const { return !m_ended; }
    // Reads what the file gained. The watcher calls it on every change.
    void look();
    // Stops watching and takes its note off the chart.
    void end();

private:
    // Lines from a fresh replay of the file (a file put in its place) are
    // drawn as the replay draws them; lines it gains after are drawn as
    // recording draws them.
    enum class Rule { Replay, Following };
    void watch(bool again);
    // False when another file had taken the name and was replayed from its start.
    bool readLines();
    void startAgain();
    void draw(const std::vector<ReplayedLine>& lines, Rule rule);
    void showReading(const ReplayedLine& line);
    void setGone(bool gone);
    void stop(const std::string& message);

    LogReplay m_replay;
    FollowEnv m_env;
    FieldMemory m_memory;
    QFileSystemWatcher m_watcher;
    bool m_ended = false;
    bool m_gone = false;
};

} // namespace pom
