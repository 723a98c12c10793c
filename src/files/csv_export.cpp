/*
 * Builds CSV text from chart points and writes it in place of the target file. csvText writes a
 * header, then one line for each point with a finite y, its x turned into a date and time by the
 * caller's moment function. The ISO kind uses commas, a T and a UTC offset; the other kind starts
 * with the Bom prefix and uses semicolons, a space and a decimal comma. SaveCsv builds the whole
 * text first. writeReplacing then writes it to a new temporary file beside the target, syncs,
 * closes and renames it over the target, and removes the temporary on any failure.
 */
#include "csv_export.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "errors.h"
#include "file_io.h"
#include "zone_offset.h"

namespace pom {

namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";
constexpr char CrLf[] = "\r\n";
// Names tried are name.tmp, then name.tmp2 up to name.tmp100.
constexpr int MostTemporaryNames = 100;

void twoDigits(std::string& out, int value)
{
    // Keeps one digit each, so a year of 2026 is written as 20 then 26.
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// "2026-12-13" and the separator that follows it.
void dateAndTime(std::string& out, const DateTimeParts& t, char separator)
{
    twoDigits(out, t.year / 100);
    twoDigits(out, t.year % 100);
    out += '-';
    twoDigits(out, t.month);
    out += '-';
    twoDigits(out, t.day);
    out += separator;
    twoDigits(out, t.hour);
    out += ':';
    twoDigits(out, t.minute);
    out += ':';
    twoDigits(out, t.second);
}

[[noreturn]] void noDate()
{
    throw Error("EConvertError",
                "Nie można wyeksportować: nagłówek nagrania nie podaje czytelnej daty");
}

[[noreturn]] void raise(const std::error_code& ec)
{
    const std::error_condition condition = ec.default_error_condition();
    // Codes in the generic category are errno values and take the errno path; any other code is
    // passed on as it is.
    if (condition.category() == std::generic_category())
        raiseIoErrorFromErrno(condition.value());
    raiseIoError(ec.value());
}

// A new file beside name, open for writing; its name goes to temporary.
int createTemporary(const std::string& name, std::string& temporary)
{
    for (int attempt = 1;; ++attempt) {
        temporary = name + ".tmp" + (attempt > 1 ? std::to_string(attempt) : std::string());
        try {
            return fileio::openFile(temporary, fileio::OpenMode::Create);
        } catch (const InOutError& e) {
            // Only a name clash moves on to the next name; any other error, or a clash on the last
            // name, propagates.
            if (e.code() != io::FileExists || attempt == MostTemporaryNames)
                throw;
        }
    }
}

void writeReplacing(const std::string& name, const std::string& bytes)
{
    std::string temporary;
    const int fd = createTemporary(name, temporary);
    try {
        try {
            fileio::writeAll(fd, bytes.data(), bytes.size());
            // Synced before the rename, so the new content is on disk before it takes the target's
            // name.
            fileio::syncFile(fd);
        } catch (...) {
            // Closes the descriptor before the outer handler removes the temporary file.
            fileio::closeFile(fd);
            throw;
        }
        if (const int code = fileio::closeFile(fd))
            raiseIoError(code);
        std::error_code ec;
        std::filesystem::rename(temporary, name, ec);
        if (ec)
            raise(ec);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

} // namespace

std::string plainDecimal(double value, char decimalMark)
{
    // -0.0 compares equal to 0, so this stores positive zero.
    if (value == 0)
        value = 0; // no "-0.0"
    // Fixed notation of a double needs at most 309 digits before the point
    // and 1074 after it.
    char text[1100];
    // Gives the shortest text that reads back the same. Example: 21.5 gives "21.5", and 20.0 gives
    // "20", which gets ",0" appended with a comma mark.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    std::string shown(text, result.ptr);
    const std::size_t point = shown.find('.');
    if (point == std::string::npos)
        (shown += decimalMark) += '0';
    else
        shown[point] = decimalMark;
    return shown;
}

std::string csvText(std::span<const ChartPoint> points, const MomentOf& moment, CsvKind kind)
{
    const bool iso = kind == CsvKind::Iso;
    std::string out;
    out.reserve(points.size() * 36 + 64);
    out += iso ? "czas,temperatura_C" : std::string(Bom) + "Czas;Temperatura [\xC2\xB0" "C]";
    out += CrLf;
    UtcOffsets offsets;
    for (const ChartPoint& p : points) {
        // Points that are not finite, such as gaps, are left out.
        if (!std::isfinite(p.y))
            continue;
        const std::optional<DateTime> at = moment(p.x);
        // A point with no date stops the export; nothing has been written yet.
        if (!at)
            noDate();
        const DateTimeParts t = decodeDateTime(*at);
        dateAndTime(out, t, iso ? 'T' : ' ');
        if (iso) {
            char offset[7];
            formatUtcOffset(offsets.at(t), offset);
            out += offset;
        }
        out += iso ? ',' : ';';
        out += plainDecimal(p.y, iso ? '.' : ',');
        out += CrLf;
    }
    return out;
}

void SaveCsv(const std::string& fileName, std::span<const ChartPoint> points, const MomentOf& moment,
             CsvKind kind)
{
    // Built before any file is touched, so a date error leaves both the target and the directory
    // unchanged.
    const std::string bytes = csvText(points, moment, kind);
    try {
        writeReplacing(fileName, bytes);
    } catch (const InOutError& e) {
        throw Error("EInOutError", "Nie można zapisać pliku " + fileName + ": " + e.what());
    }
}

} // namespace pom
