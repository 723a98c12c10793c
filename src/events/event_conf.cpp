/*
 * Parses the event settings text line by line. Blank lines and lines starting with # are skipped.
 * Every other line is split at its first = into a trimmed key and value, and apply stores the
 * value in the matching field of the result's conf. A line without =, an unknown key or a refused
 * value adds one problem naming its line number, and the field keeps its earlier value. A later
 * valid line for the same key overwrites an earlier one. readEventConf reads the whole file and
 * hands its text to the parser.
 */
#include "event_conf.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pom {

namespace {

std::string trim(const std::string& text)
{
    // Only spaces, tabs and carriage returns count as blank, so CRLF lines trim the same as LF
    // ones.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A number or yes/no never holds a #: what follows one after a space is a
// note, as in the file's documented example.
std::string withoutNote(const std::string& value)
{
    // Starts at 1, so a value that begins with # is kept whole. Example: "3  # three" gives "3",
    // while "3#x" is kept whole and then refused by the parser.
    for (std::size_t i = 1; i < value.size(); ++i)
        if (value[i] == '#' && (value[i - 1] == ' ' || value[i - 1] == '\t'))
            return trim(value.substr(0, i));
    return value;
}

bool parseWhole(const std::string& text, int low, int high, int& out)
{
    // Digits only, so there is no sign. At most six digits, so atoi cannot overflow. Example:
    // "0100" passes and gives 100.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
        return false;
    const int value = std::atoi(text.c_str());
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

bool parseDegrees(std::string text, double& out)
{
    // A comma is accepted as the decimal mark, so "0,5" reads as 0.5.
    for (char& c : text)
        if (c == ',')
            c = '.';
    // No sign or exponent gets past this check. "1.2.3" does, but strtod stops at the second point
    // and the end check below refuses it.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos)
        return false;
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Accepts 0 to 10 inclusive; errno catches values too large for a double.
    if (end != text.c_str() + text.size() || errno != 0 || value < 0 || value > 10)
        return false;
    out = value;
    return true;
}

bool parseYesNo(const std::string& text, bool& out)
{
    // Case matters: "Yes" is refused.
    if (text != "yes" && text != "no")
        return false;
    out = text == "yes";
    return true;
}

// False with the expectation when the value is refused.
bool apply(EventConf& conf, const std::string& key, const std::string& raw, std::string& expected)
{
    if (key == "command") {
        // Taken raw, note and all, because a shell command may hold a #; an empty value leaves no
        // command.
        conf.command = raw;
        return true;
    }
    const std::string value = withoutNote(raw);
    if (key == "readings") {
        expected = "liczba od 1 do 100";
        return parseWhole(value, 1, 100, conf.judge.readings);
    }
    if (key == "silence") {
        expected = "liczba od 1 do 1000";
        return parseWhole(value, 1, 1000, conf.judge.silence);
    }
    if (key == "hysteresis") {
        expected = "liczba od 0 do 10";
        return parseDegrees(value, conf.judge.hysteresis);
    }
    // Set before both yes/no keys so either refusal carries it, and cleared below so an unknown
    // key leaves it empty, which the caller reads as an unknown key.
    expected = "yes lub no";
    if (key == "notify")
        return parseYesNo(value, conf.notify);
    if (key == "sound")
        return parseYesNo(value, conf.sound);
    expected.clear();
    return false;
}

} // namespace

EventConfRead parseEventConf(const std::string& text)
{
    EventConfRead read;
    std::istringstream lines(text);
    std::string line;
    // Every line is counted, skipped ones too, so reported numbers match the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#')
            continue;
        const std::string where = EventConfName + ", wiersz " + std::to_string(number) + ": ";
        // Split at the first =, so a command may hold = itself.
        const auto equals = content.find('=');
        if (equals == std::string::npos) {
            read.problems.push_back(where + "brak znaku „=”; wiersz pominięty");
            continue;
        }
        const std::string key = trim(content.substr(0, equals));
        std::string expected;
        if (apply(read.conf, key, trim(content.substr(equals + 1)), expected))
            continue;
        read.problems.push_back(expected.empty()
                                    ? where + "nieznany klucz „" + key + "”; wiersz pominięty"
                                    : where + "zła wartość dla „" + key + "” (oczekiwano: " + expected
                                          + "); obowiązuje wartość domyślna");
    }
    return read;
}

EventConfRead readEventConf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives every default and no problem, like a missing one.
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return parseEventConf(text.str());
}

} // namespace pom
