/*
 * Formats local time with its UTC offset and appends event lines. isoLocalTime splits one moment
 * into local and UTC calendar fields. It takes the offset from their difference, each counted in
 * seconds from the same epoch. EventRecord::write opens the file in append mode for each line,
 * then writes, flushes and closes it. One failing flag makes the report fire only on the first
 * failure after a success.
 */
#include "event_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace pom {

namespace {

// Days since 1970-01-01 of a civil date, so the offset needs no time zone API.
long long daysFromCivil(int y, int m, int d)
{
    // January and February count as the end of the previous year so the leap day falls last;
    // tracing 1970-01-01 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

long long secondsOf(const std::tm& t)
{
    return daysFromCivil(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) * 86400LL + t.tm_hour * 3600LL
           + t.tm_min * 60LL + t.tm_sec;
}

} // namespace

std::string isoLocalTime(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
    gmtime_s(&utc, &seconds);
#else
    localtime_r(&seconds, &local);
    gmtime_r(&seconds, &utc);
#endif
    // Example: local 14:05 and UTC 13:05 on the same day differ by 3600 s, giving 60 minutes and
    // "+01:00".
    const long long offset = (secondsOf(local) - secondsOf(utc)) / 60;
    // Real offsets are within a day.
    const int magnitude = static_cast<int>((offset < 0 ? -offset : offset) % 1440);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}

void EventRecord::write(const std::string& time, const std::string& event, const std::string& value,
                        const std::string& logName)
{
    // A field must stay one field on one line, whatever the thermometer sent.
    std::string field = value;
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    const std::string line = time + '\t' + event + '\t' + field + '\t' + logName + '\n';
    std::FILE* file = std::fopen(m_path.c_str(), "ab");
    bool written = file != nullptr;
    // errno is taken straight after fopen, before later calls can change it.
    int error = errno;
    if (file) {
        written = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
        error = errno;
        // The file is closed even after a failed write; a failure at any step counts.
        written = std::fclose(file) == 0 && written;
    }
    if (written) {
        m_failing = false;
        return;
    }
    // A successful line clears the flag, so the next failure is reported again.
    if (!m_failing && m_report)
        m_report("Nie zapisano " + m_path + ": " + std::strerror(error) + ". Pomiar trwa.");
    m_failing = true;
}

} // namespace pom
