/*
 * Tests for reading the event settings. parseEventConf turns text into an EventConf plus a list of
 * problems, and readEventConf does the same for a file, where a missing file counts as empty. The
 * cases cover every key, trailing # notes, CRLF line ends, leading spaces and a decimal comma.
 * They also check that each refused line is reported with its line number while it keeps the
 * default and the other lines still apply.
 */
#include <gtest/gtest.h>

#include "event_conf.h"
#include "temp_dir.h"

namespace pom {
namespace {

TEST(EventConf, EveryKeyAsDocumented)
{
    // The expected results show that leading spaces before notify and the \r after sound=no are
    // dropped. The # text after the command value stays part of the command, while the readings
    // test below has its # note cut off.
    const auto read = parseEventConf("# events\n"
                                     "readings = 5\n"
                                     "hysteresis = 0,5\n"
                                     "silence = 10\n"
                                     "  notify = no\n"
                                     "sound=no\r\n"
                                     "command = echo \"$POMIAROWNIK_EVENT\" # goes to the shell\n");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.conf.judge.readings, 5);
    // A decimal comma is accepted: 0,5 reads as 0.5.
    EXPECT_DOUBLE_EQ(read.conf.judge.hysteresis, 0.5);
    EXPECT_EQ(read.conf.judge.silence, 10);
    EXPECT_FALSE(read.conf.notify);
    EXPECT_FALSE(read.conf.sound);
    EXPECT_EQ(read.conf.command, "echo \"$POMIAROWNIK_EVENT\" # goes to the shell");
}

TEST(EventConf, TheDocumentedExampleWithItsNotesReads)
{
    const auto read = parseEventConf("readings = 3        # N: readings in a row out of band\n"
                                     "hysteresis = 0.2    # degrees back inside the band\n"
                                     "notify = yes        # desktop notification\n");
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.conf.judge.readings, 3);
    EXPECT_DOUBLE_EQ(read.conf.judge.hysteresis, 0.2);
}

TEST(EventConf, EmptyOrMissingGivesDefaults)
{
    const EventConf defaults;
    // An empty text and a path that does not exist both give no problems and the defaults: silence
    // 2, notify on and an empty command.
    for (const auto& read : {parseEventConf(""), readEventConf("/nonexistent/pomiarownik.conf")}) {
        EXPECT_TRUE(read.problems.empty());
        EXPECT_EQ(read.conf.judge.readings, defaults.judge.readings);
        EXPECT_EQ(read.conf.judge.silence, 2);
        EXPECT_TRUE(read.conf.notify);
        EXPECT_TRUE(read.conf.command.empty());
    }
}

TEST(EventConf, BadLinesAreNamedAndKeepTheDefault)
{
    struct Bad {
        const char* line;
        const char* says;
    };
    const Bad cases[] = {
        {"readings = 0", "zła wartość dla „readings”"},
        {"readings = 101", "zła wartość dla „readings”"},
        {"readings = 2.5", "zła wartość dla „readings”"},
        {"readings = -1", "zła wartość dla „readings”"},
        {"silence = 1001", "zła wartość dla „silence”"},
        {"hysteresis = 10.5", "zła wartość dla „hysteresis”"},
        {"hysteresis = -0.1", "zła wartość dla „hysteresis”"},
        {"hysteresis = 1,2,3", "zła wartość dla „hysteresis”"},
        {"hysteresis = nan", "zła wartość dla „hysteresis”"},
        {"notify = tak", "zła wartość dla „notify”"},
        {"sound =", "zła wartość dla „sound”"},
        {"volume = 3", "nieznany klucz „volume”"},
        {"readings 3", "brak znaku „=”"},
    };
    for (const Bad& bad : cases) {
        const auto read = parseEventConf(std::string("silence = 4\n\n") + bad.line + "\nreadings_x\n");
        ASSERT_EQ(read.problems.size(), 2u) << bad.line;
        EXPECT_NE(read.problems[0].find("pomiarownik.conf, wiersz 3: "), std::string::npos) << read.problems[0];
        EXPECT_NE(read.problems[0].find(bad.says), std::string::npos) << read.problems[0];
        EXPECT_NE(read.problems[1].find("wiersz 4"), std::string::npos);
        const EventConf defaults;
        // A refused readings or hysteresis line sets nothing, so both fields keep the values of a
        // default EventConf.
        EXPECT_EQ(read.conf.judge.readings, defaults.judge.readings) << bad.line;
        EXPECT_DOUBLE_EQ(read.conf.judge.hysteresis, defaults.judge.hysteresis) << bad.line;
        // A refused line leaves what the lines before it set.
        EXPECT_EQ(read.conf.judge.silence, 4) << bad.line;
        // This covers "sound =" with an empty value too: notify and sound stay on, as they are by
        // default.
        EXPECT_TRUE(read.conf.notify && read.conf.sound) << bad.line;
    }
}

TEST(EventConf, ReadFromTheFile)
{
    test::TempDir dir;
    test::writeBytes(dir.file("pomiarownik.conf"), "readings = 7\n");
    EXPECT_EQ(readEventConf(dir.file("pomiarownik.conf")).conf.judge.readings, 7);
}

} // namespace
} // namespace pom
