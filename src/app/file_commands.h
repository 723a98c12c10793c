#pragma once
// "Otwórz", "Zapisuj jako" and "Zapis ustawień": the replay, which may
// follow a log still being written, the log's copy and the settings file.
#include <memory>
#include <string>

#include "collaborators.h"
#include "dialogs.h"
#include "recorder_state.h"

namespace pom {

class ChartView;
class LogFollower;

struct FileCommandsEnv {
    RecorderState& state;
    Collaborators with;
    Dialogs& dialogs;
    ChartView& view;  // dates its axis after the replay's header
};

class FileCommands {
public:
    explicit FileCommands(FileCommandsEnv env);
    ~FileCommands();
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    void Otwrz1Click();
    void Zapisz1Click();
    void Button1Click();

    // A replayed log is being followed as it grows.
    bool following() const;
    // Another replay, a recording or the window's close ends the following.
    void endFollowing();

private:
    // The time axis dated from a replayed log's header.
    void dateAxis(const std::string& headerDate);

    FileCommandsEnv m_env;
    std::unique_ptr<LogFollower> m_follower;
};

} // namespace pom
