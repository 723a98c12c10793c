/*
 * Tests of the event record. isoLocalTime writes a moment as local time with its UTC offset under
 * several TZ zones. EventRecord appends one tab-separated line per write, so bytes of a value
 * cannot split the line. A failed write is said once until a later write succeeds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "event_record.h"
#include "temp_dir.h"

namespace pom {
namespace {

#ifndef _WIN32
TEST(EventRecord, IsoTimeCarriesTheOffset)
{
    // TZ is saved and restored at the end so later tests keep their zone, and each tzset makes a
    // change take effect.
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    const auto moment = std::chrono::system_clock::from_time_t(1781272800);  // 2026-06-12 14:00:00 UTC
    struct Zone {
        const char* tz;
        const char* expected;
    };
    for (const Zone& zone : {Zone{"Europe/Warsaw", "2026-06-12T16:00:00+02:00"},
                             Zone{"UTC", "2026-06-12T14:00:00+00:00"},
                             Zone{"America/St_Johns", "2026-06-12T11:30:00-02:30"}}) {
        ::setenv("TZ", zone.tz, 1);
        ::tzset();
        // St_Johns shows that half-hour offsets are written in the -02:30 form.
        EXPECT_EQ(isoLocalTime(moment), zone.expected);
    }
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
#endif

TEST(EventRecord, AppendsOneLinePerEvent)
{
    test::TempDir dir;
    test::writeBytes(dir.file("zdarzenia.txt"), "earlier\n");
    // The file's existing content is kept, and writes go after it.
    EventRecord record(dir.file("zdarzenia.txt"), {});
    record.write("2026-12-12T14:05:07+01:00", "alarm-high", "26.4", "zrx1.txt");
    // Bytes of the thermometer that would split the line stay within the field.
    record.write("2026-12-12T14:06:07+01:00", "alarm-end", "2\t4\n", "zrx1.txt");
    // The tab and the newline in the value each became a space, so the line keeps exactly four
    // fields.
    EXPECT_EQ(test::readBytes(dir.file("zdarzenia.txt")),
              "earlier\n2026-12-12T14:05:07+01:00\talarm-high\t26.4\tzrx1.txt\n"
              "2026-12-12T14:06:07+01:00\talarm-end\t2 4 \tzrx1.txt\n");
}

TEST(EventRecord, AFailureIsSaidOnceUntilALineGoesDownAgain)
{
    test::TempDir dir;
    std::vector<std::string> said;
    // The folder is missing, so both writes fail. Only the first is said, and its text contains
    // "Pomiar trwa.".
    EventRecord record(dir.file("gone/zdarzenia.txt"), [&](const std::string& m) { said.push_back(m); });
    record.write("t", "start", "", "zrx1.txt");
    record.write("t", "stop", "", "zrx1.txt");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Pomiar trwa."), std::string::npos);
    std::filesystem::create_directory(dir.file("gone"));
    // One successful write in between rearms the message, so the failure after removing the folder
    // is said again.
    record.write("t", "start", "", "zrx1.txt");
    std::filesystem::remove_all(dir.file("gone"));
    record.write("t", "stop", "", "zrx1.txt");
    EXPECT_EQ(said.size(), 2u);
}

} // namespace
} // namespace pom
