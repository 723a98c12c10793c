#pragma once
// A recording left in the default log by an earlier run is kept under a
// dated name before the new run empties the default log.
#include <functional>
#include <optional>
#include <string>

#include "datetime.h"
#include "log_file.h"

namespace pom {

// "zrx1.txt" last written at 2026-12-11 18:04:05 becomes
// "zrx1-20261211-180405.txt"; when that name is taken, "-2", "-3", ... are
// added, so no earlier file is ever overwritten.
std::string KeptLogName(const std::string& name, DateTime lastWritten, int attempt = 1);

// Called with each kept name just before the file is moved to it; tests take
// the name there, as another program could.
using KeepStep = std::function<void(const std::string& kept)>;

// Renames a non-empty regular file in its own folder, under the first
// KeptLogName that is free at the moment of the rename, and returns that
// name; nothing when there is no such file or it is empty. Raises InOutError
// when the file cannot be looked at or renamed: it is then left as it was.
std::optional<std::string> KeepRecordedLog(const std::string& name, const KeepStep& beforeRename = {});

// CreateDefaultLog, once a recording in the default log has been kept. A
// failure to keep it raises before the file is touched, with LogFileName and
// LogFile already set to the default log, as a failed creation leaves them,
// and HoldsEarlierRecording set: no line of this run may go into that file.
void CreateDefaultLogKeepingRecording(LogState& log, const KeepStep& beforeRename = {});

} // namespace pom
