#include "keep_log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "errors.h"

namespace pom {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void raise(const std::error_code& ec)
{
    const std::error_condition condition = ec.default_error_condition();
    if (condition.category() == std::generic_category())
        raiseIoErrorFromErrno(condition.value());
    raiseIoError(ec.value());  // a system code the library could not map
}

bool isFree(const fs::path& name)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(name, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        raise(ec);
    return !fs::exists(status);
}

} // namespace

std::string KeptLogName(const std::string& name, DateTime lastWritten, int attempt)
{
    const fs::path path(name);
    const DateTimeParts t = decodeDateTime(lastWritten);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    std::string file = path.stem().string() + stamp;
    if (attempt > 1)
        file += "-" + std::to_string(attempt);
    return (path.parent_path() / (file + path.extension().string())).string();
}

std::optional<std::string> KeepRecordedLog(const std::string& name)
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
    std::string kept = KeptLogName(name, when);
    for (int attempt = 2; !isFree(kept); ++attempt)
        kept = KeptLogName(name, when, attempt);
    fs::rename(name, kept, ec);
    if (ec)
        raise(ec);
    return kept;
}

void CreateDefaultLogKeepingRecording(LogState& log)
{
    log.LogFileName = DefaultLogName;
    log.LogFile.assign(log.LogFileName);
    KeepRecordedLog(log.LogFileName);
    CreateDefaultLog(log);
}

} // namespace pom
