#pragma once
// Where pomiarownik-rec speaks: the measurement lines on stdout, as the log
// has them, and everything else on stderr, a line each, after the local date
// and time. Each line goes out in one write, so lines from two threads never
// mix and a pipe sees each at once.
#include "datetime.h"

#include <string>

namespace pom::rec {

class Report {
public:
    explicit Report(Clock& clock) : m_clock(clock) {}
    // "YYYY-MM-DD HH:MM:SS text" on stderr; line breaks in text become spaces.
    void say(const std::string& text);
    // A measurement line and LF on stdout, when stdout takes it at once.
    // False when it would have to wait (a reader that stopped reading, a
    // full pipe): the line is left out there, never waited for, since the
    // recording must go on; the log has it.
    static bool reading(const std::string& logLine);

private:
    Clock& m_clock;
};

} // namespace pom::rec
