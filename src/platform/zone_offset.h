#pragma once
// The local zone's offset from UTC at a moment given as local date and time,
// for writing times in ISO 8601 with their offset.
#include <cstdint>
#include <limits>

#include "datetime.h"

namespace pom {

// Seconds east of UTC that the local zone had at the local moment (summer
// time included). A moment the clock passed twice, in the hour it is set
// back, takes the offset before the change (summer time); a moment the clock
// skipped takes the offset before the change as well.
int localUtcOffsetSeconds(const DateTimeParts& local);

// The same, remembering the offset of the last whole hour asked for: the
// offset changes only on whole hours, and an export asks hour after hour.
class UtcOffsets {
public:
    int at(const DateTimeParts& local);

private:
    std::int64_t m_hour = std::numeric_limits<std::int64_t>::min();
    int m_offset = 0;
};

// "+01:00", "-03:30", "+00:00".
void formatUtcOffset(int seconds, char (&text)[7]);

} // namespace pom
