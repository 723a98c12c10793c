#include "log_follow.h"

#include <QFileInfo>

#include "alarm.h"
#include "cp1250.h"
#include "errors.h"
#include "number_text.h"

namespace pom {

namespace {

QString qPath(const std::string& path)
{
    return QString::fromStdString(path);
}

// A name that no longer leads to a file: the file or its folder went.
bool isGone(const InOutError& e)
{
    return e.code() == io::FileNotFound || e.code() == io::InvalidFilename;
}

} // namespace

std::string GoneNote(const std::string& path)
{
    return "Plik usunięty: " + QFileInfo(qPath(path)).fileName().toStdString();
}

LogFollower::LogFollower(LogReplay replay, FollowEnv env) : m_replay(std::move(replay)), m_env(env)
{
    const auto changed = [this] { look(); };
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher, changed);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher, changed);
    look();
}

// The folder is watched too, so that a file put in the place of the one
// followed, or made again after it went, is seen. The system's watch on the
// file goes with the file it was set on, so it is set again for the new one.
void LogFollower::watch(bool again)
{
    const QString file = qPath(name());
    const QString folder = QFileInfo(file).absolutePath();
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (again)
        m_watcher.removePath(file);
    if (!m_watcher.files().contains(file) && QFileInfo::exists(file))
        m_watcher.addPath(file);
}

void LogFollower::look()
{
    if (m_ended)
        return;
    watch(false);
    try {
        // Lines that reached the new file before its watch was set are read
        // by the second look.
        if (!readLines()) {
            watch(true);
            readLines();
        }
        setGone(false);
    } catch (const InOutError& e) {
        if (isGone(e))
            setGone(true);
        else
            stop(e.what());
    } catch (const Error& e) {
        stop(e.what());
    }
}

bool LogFollower::readLines()
{
    std::vector<ReplayedLine> lines;
    const auto keep = [&lines](const ReplayedLine& line) { lines.push_back(line); };
    Rule rule = Rule::Following;
    try {
        if (!m_replay.readOn(m_env.samples, m_env.formats, keep)) {
            rule = Rule::Replay;
            startAgain();
            m_replay.readOn(m_env.samples, m_env.formats, keep);
        }
    } catch (const ConvertError&) {
        // The lines before the one that failed are drawn, as the replay draws them;
        // the one that failed ends the following.
        draw(lines, rule);
        throw;
    }
    draw(lines, rule);
    return rule == Rule::Following;
}

// Another file under the name: the recorder started again and kept the old
// one under its time. Its replacement is replayed from its start.
void LogFollower::startAgain()
{
    m_env.chart.clearPoints();
    m_env.samples.SampleCount = 0;
}

void LogFollower::draw(const std::vector<ReplayedLine>& lines, Rule rule)
{
    if (m_replay.reader().pastHeader())
        m_env.chart.setBottomAutomatic(true);
    if (lines.empty() && rule == Rule::Following)
        return;
    std::vector<ChartPoint> points;
    points.reserve(lines.size());
    for (const ReplayedLine& line : lines) {
        // Recording draws no made-up reading: a value that is not a number is
        // shown but not drawn.
        if (line.hasPoint && (rule == Rule::Replay || ReadingNumber(line.valueText)))
            points.push_back(line.point);
    }
    m_env.chart.addPoints(std::move(points));
    ShowReplayTitle(m_env.chart, m_env.controls, m_replay.reader());
    if (rule == Rule::Following && !lines.empty())
        showReading(lines.back());
}

// The reading field as recording leaves it after this line: its value text,
// and the alarm judged on the value drawn, when it is a number.
void LogFollower::showReading(const ReplayedLine& line)
{
    m_env.controls.setText(Ctl::Edit3, cp1250ToUtf8(line.valueText));
    if (line.hasPoint && ReadingNumber(line.valueText))
        EvaluateAlarm(m_env.controls, line.point.y, m_memory);
}

void LogFollower::setGone(bool gone)
{
    if (gone == m_gone)
        return;
    m_gone = gone;
    m_env.chart.setNoReadingNote(gone ? GoneNote(name()) : std::string());
}

// Reported once, as the replay reports it; what was drawn stays.
void LogFollower::stop(const std::string& message)
{
    end();
    m_env.dialogs.error(withFullStop(message));
}

void LogFollower::end()
{
    m_ended = true;
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    setGone(false);
}

} // namespace pom
