#pragma once
// A log read in whole lines from where the last read ended, so that a file
// another recorder is still writing can be read on as it grows. The bytes
// after the last line end wait until theirs arrives: a line half written is
// never read. Lines are cut as the replay cuts them, at their first CR and
// after a limit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pom {

class LogTail {
public:
    LogTail(std::string name, std::size_t lineLimit) : m_name(std::move(name)), m_limit(lineLimit) {}

    const std::string& name() const { return m_name; }

    // Opens the file by its name, hands each whole line after the last one read
    // to take, in order, and closes it. False, with nothing read, when the name
    // now denotes another file than the one read so far, or that file has
    // become shorter than what was read: the next read then starts at the
    // beginning of the file found. Raises InOutError when the file cannot be
    // opened or read ("File not found" once it is gone); an error from take
    // ends the read, that line counted as read.
    bool read(const std::function<void(std::string_view line)>& take);

private:
    struct Identity {
        std::uint64_t volume = 0;
        std::uint64_t index = 0;
        bool operator==(const Identity&) const = default;
    };

    std::string m_name;
    std::size_t m_limit;
    std::optional<Identity> m_identity;  // the file read so far; none before the first read
    std::uint64_t m_offset = 0;          // just after the last line end read
};

} // namespace pom
