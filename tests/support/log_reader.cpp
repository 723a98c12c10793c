/*
 * Reads a log file and keeps it in two forms. splitLines keeps every LF-separated line for tests
 * that look at raw text. The strict parse skips a header, when one is present, up to its empty
 * line, and then accepts only count TAB time TAB value lines ending in CR LF. It collects counts
 * and values until the first fault, and countsProblem then checks that the counts are consecutive.
 */
#include "log_reader.h"

#include <regex>

#include "log_file.h"
#include "temp_dir.h"

namespace pom::test {

namespace {

const std::string LineEnd = "\r\n";

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto end = bytes.find('\n', at);
        // A last piece without LF is kept whole; for example, "a\r\nb" gives "a\r" and "b". An
        // empty file gives no lines.
        lines.push_back(bytes.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return lines;
}

// Count, TAB, the 8-character time, TAB, at most 7 characters of value.
bool parseLine(const std::string& line, LogContents& log)
{
    // The count cannot be 0 or have a leading zero, and the value may be empty. Being static, the
    // regex is compiled once.
    static const std::regex shape("([1-9][0-9]*)\t[0-9]{2}:[0-9]{2}:[0-9]{2}\t([^\n]{0,7})");
    std::smatch match;
    if (!std::regex_match(line, match, shape))
        return false;
    log.counts.push_back(std::stoi(match[1]));
    log.values.push_back(match[2]);
    return true;
}

// The measurement lines from at on, strictly: each whole and ending in CR LF.
void parseLines(const std::string& bytes, std::size_t at, LogContents& log)
{
    while (at < bytes.size()) {
        const auto end = bytes.find(LineEnd, at);
        const std::string line = bytes.substr(at, end == std::string::npos ? end : end - at);
        if (end == std::string::npos || !parseLine(line, log)) {
            // Parsing stops at the first fault, so counts and values hold only the lines before
            // it.
            log.fault = (end == std::string::npos ? "unfinished line: '" : "malformed line: '") + line + "'";
            return;
        }
        at = end + LineEnd.size();
    }
}

} // namespace

LogContents readLog(const std::string& path)
{
    LogContents log;
    const std::string bytes = readBytes(path);
    log.lines = splitLines(bytes);
    std::size_t at = 0;
    if (bytes.starts_with(LogHeaderPrefix)) {
        // The header ends at the first CR LF CR LF in the file, searched from its start.
        const auto end = bytes.find(LineEnd + LineEnd);
        if (end == std::string::npos) {
            log.fault = "the header is not followed by an empty line";
            return log;
        }
        log.headed = true;
        // Skips both CR LF pairs, so parsing starts at the first measurement line.
        at = end + 2 * LineEnd.size();
    }
    parseLines(bytes, at, log);
    return log;
}

std::string countsProblem(const LogContents& log, int first)
{
    for (std::size_t i = 0; i < log.counts.size(); ++i) {
        const int expected = first + static_cast<int>(i);
        if (log.counts[i] != expected)
            return "line " + std::to_string(i + 1) + " has count " + std::to_string(log.counts[i])
                   + ", expected " + std::to_string(expected);
    }
    return {};
}

} // namespace pom::test
