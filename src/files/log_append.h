#pragma once
// The program's writer of measurement lines, AppendLogLine split in three so
// the cycle can open the log before it reads the reply and force the line to
// disk after the display has it. A failure does not throw: the line is kept, the file is cut
// back to where it stood so no half line stays behind, and retry() writes it
// whole later.
#include <cstdint>
#include <optional>
#include <string>

#include "datetime.h"
#include "log_file.h"
#include "regional.h"

namespace pom {

class LogAppend {
public:
    explicit LogAppend(LogState& log) : m_log(log) {}
    ~LogAppend();
    LogAppend(const LogAppend&) = delete;
    LogAppend& operator=(const LogAppend&) = delete;

    void open();                            // for appending
    void write(const std::string& line);    // the line's bytes, without CR LF
    void close();                           // forced to disk, then closed
    // Open, write and close the held line in one go. A log that was reported
    // missing and still is starts again as discovery starts it, header dated
    // today, and the line goes in after it.
    void retry(DateTime today, const RegionalFormats& formats);

    bool failed() const { return m_error.has_value(); }
    // The line's bytes as last handed to write(), without CR LF.
    const std::string& line() const { return m_line; }
    const std::string& error() const { return m_error->text; }

private:
    struct Failure {
        std::string text;
        int code;
    };
    template <typename F> void attempt(F&& step);
    void cutBack();

    LogState& m_log;
    std::string m_line;
    std::optional<std::uintmax_t> m_sizeBefore;
    std::optional<Failure> m_error;
};

// One whole line through the three steps; the error text, or nothing.
std::optional<std::string> AppendLogLine(LogState& log, const std::string& line);

} // namespace pom
