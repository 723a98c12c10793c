#include "log_append.h"

#include <filesystem>
#include <system_error>

#include "errors.h"

namespace pom {

namespace {

std::optional<std::uintmax_t> fileSize(const std::string& name)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::path(name), ec);
    if (ec)
        return std::nullopt;
    return size;
}

} // namespace

LogAppend::~LogAppend()
{
    closeIgnoringError(m_log.LogFile);
}

template <typename F> void LogAppend::attempt(F&& step)
{
    if (failed())
        return;
    try {
        step();
    } catch (const InOutError& error) {
        m_error = Failure{error.what(), error.code()};
        cutBack();
    } catch (const Error& error) {
        m_error = Failure{error.what(), 0};
        cutBack();
    }
}

void LogAppend::open()
{
    m_sizeBefore = fileSize(m_log.LogFileName);
    attempt([&] {
        RequireLogOfThisRun(m_log);
        m_log.LogFile.assign(m_log.LogFileName);
        m_log.LogFile.append();
    });
}

void LogAppend::write(const std::string& line)
{
    m_line = line;
    attempt([&] { m_log.LogFile.writeLn(m_line); });
}

void LogAppend::close()
{
    attempt([&] {
        m_log.LogFile.flush();
        if (!m_log.LogFile.isStillNamed()) {
            // Deleted or replaced while the line went in: the line is in no
            // file anyone can read, so it is held like any failed line. The
            // size noted at open is not this file's: nothing may be cut.
            m_sizeBefore.reset();
            raiseIoError(io::FileNotFound);
        }
        m_log.LogFile.close();
    });
}

void LogAppend::retry(DateTime today, const RegionalFormats& formats)
{
    const bool reportedMissing = m_error && m_error->code == io::FileNotFound;
    m_error.reset();
    m_sizeBefore.reset();
    if (reportedMissing)
        attempt([&] { StartLogAgain(m_log, today, formats); });
    open();
    attempt([&] { m_log.LogFile.writeLn(m_line); });
    close();
}

// Releases the file and removes whatever part of the line reached it.
void LogAppend::cutBack()
{
    closeIgnoringError(m_log.LogFile);
    const auto now = fileSize(m_log.LogFileName);
    if (m_sizeBefore && now && *now > *m_sizeBefore) {
        std::error_code ec;
        std::filesystem::resize_file(std::filesystem::path(m_log.LogFileName), *m_sizeBefore, ec);
    }
}

std::optional<std::string> AppendLogLine(LogState& log, const std::string& line)
{
    LogAppend append(log);
    append.open();
    append.write(line);
    append.close();
    return append.failed() ? std::optional<std::string>(append.error()) : std::nullopt;
}

} // namespace pom
