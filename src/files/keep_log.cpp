#include "keep_log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "errors.h"
#include "file_io.h"

namespace pom {

namespace fs = std::filesystem;

namespace {

// Far more recordings of one second than any folder holds.
constexpr int MaxKeepAttempts = 10000;

[[noreturn]] void raise(const std::error_code& ec)
{
    const std::error_condition condition = ec.default_error_condition();
    if (condition.category() == std::generic_category())
        raiseIoErrorFromErrno(condition.value());
    raiseIoError(ec.value());  // a system code the library could not map
}

} // namespace

std::string KeptLogName(const std::string& name, DateTime lastWritten, int attempt)
{
    const fs::path path(name);
    const DateTimeParts t = decodeDateTime(lastWritten);
    char date[32];
    std::snprintf(date, sizeof date, "-%04d%02d%02d-", t.year, t.month, t.day);
    // Appended piece by piece: a concatenation of temporaries here made the
    // optimiser warn of overlapping copies.
    std::string file = path.stem().string();
    file.append(date).append(clockTimeText(t, true, ""));
    if (attempt > 1)
        file.append("-").append(std::to_string(attempt));
    file.append(path.extension().string());
    return (path.parent_path() / file).string();
}

std::optional<std::string> KeepRecordedLog(const std::string& name, const KeepStep& beforeRename)
{
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (ec == std::errc::no_such_file_or_directory)
        return std::nullopt;
    if (ec)
        raise(ec);
    // Anything else under that name is for the log's creation to refuse.
    if (!fs::is_regular_file(status))
        return std::nullopt;
    const std::uintmax_t size = fs::file_size(name, ec);
    if (ec)
        raise(ec);
    if (size == 0)
        return std::nullopt;
    const fs::file_time_type written = fs::last_write_time(name, ec);
    if (ec)
        raise(ec);
    // Whole seconds: the name has no room for a fraction.
    const DateTime when = localDateTime(std::chrono::time_point_cast<std::chrono::seconds>(
        std::chrono::file_clock::to_sys(written)));
    // The name is taken in the same step as the file moves, so a file that
    // appears under it meanwhile is never replaced: the next suffix is tried.
    for (int attempt = 1; attempt <= MaxKeepAttempts; ++attempt) {
        const std::string kept = KeptLogName(name, when, attempt);
        if (beforeRename)
            beforeRename(kept);
        if (fileio::renameNoReplace(name, kept))
            return kept;
    }
    raiseIoError(io::FileExists);
}

void CreateDefaultLogKeepingRecording(LogState& log, const KeepStep& beforeRename)
{
    log.LogFileName = DefaultLogName;
    log.LogFile.assign(log.LogFileName);
    try {
        KeepRecordedLog(log.LogFileName, beforeRename);
    } catch (const Error&) {
        // Whatever the file holds now belongs to an earlier run.
        log.HoldsEarlierRecording = true;
        throw;
    }
    CreateDefaultLog(log);
}

} // namespace pom
