/*
 * Checks what the log writer puts on disk and how it fails. recordRun does one recording as the
 * program does it: CreateDefaultLog, a header stamped 08:00, then one AppendLogLine per sample,
 * each of which must succeed and leave the file closed. The bytes are compared with a stored
 * fixture for a 24-hour clock and one for a 12-hour clock with localized designators.
 */
#include <gtest/gtest.h>

#include <vector>

#include "errors.h"
#include "log_append.h"
#include "log_file.h"
#include "temp_dir.h"

namespace pom {
namespace {

// The header and every sample fall on 5 March 2024, so lines differ only in their time of day.
DateTime at(int hour, int minute, int second)
{
    return encodeDateTime({2024, 3, 5, hour, minute, second, 0});
}

// The reply is copied into a zeroed buffer, so texts such as "+0023.5C\r" or the short "+23" reach
// LogLineText exactly as written here, and the fixture pins how they appear.
Buffer65 reply(const std::string& text)
{
    Buffer65 buffer{};
    copyText(buffer, text);
    return buffer;
}

struct Sample {
    std::int32_t count;
    DateTime time;
    std::string reply;
};

struct LogCase {
    const char* fixture;
    RegionalFormats formats;
    std::vector<Sample> samples;
};

// A discovery's header, then one full AppendLogLine per sample.
void recordRun(LogState& log, const LogCase& c)
{
    CreateDefaultLog(log);
    WriteLogHeader(log, at(8, 0, 0), c.formats);
    for (const Sample& s : c.samples) {
        EXPECT_EQ(AppendLogLine(log, LogLineText(s.count, s.time, reply(s.reply), c.formats)), std::nullopt);
        EXPECT_FALSE(log.LogFile.isOpen());
    }
}

TEST(LogFileTest, WritesTheLayoutByteForByte)
{
    const LogCase cases[] = {
        {"log_24h.txt", regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S"),
         {{9, at(12, 34, 56), "+0023.5C\r"}, {10, at(12, 34, 58), "-0001.0\r"},
          {11, at(23, 59, 59), "+23"}}},
        // A 12-hour clock whose designator has a Polish letter: code page 1250 in the file.
        {"log_12h_pl.txt", regionalFormatsFromPatterns("%d.%m.%Y", "%I:%M:%S %p", "rano", "po południu"),
         {{1, at(9, 5, 7), "+0020.0"}, {2, at(13, 2, 3), "+0020.1"}}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.fixture);
        test::WorkingTempDir dir;
        // A file already sits under the default name, so each run also covers a start over an
        // earlier file.
        test::writeBytes(DefaultLogName, "left over from the last run\r\n");
        LogState log;
        recordRun(log, c);
        EXPECT_EQ(test::readBytes(DefaultLogName),
                  test::readBytes(std::string(POM_FIXTURES_DIR) + "/" + c.fixture));
    }
}

TEST(LogFileTest, OpeningAMissingLogFailsAndCreatesNothing)
{
    test::WorkingTempDir dir;
    LogState log;
    log.LogFileName = "gone.txt";
    // The name is assigned but exists nowhere, so WriteLogHeader has to open the file and fails
    // instead of creating it.
    log.LogFile.assign(log.LogFileName);
    try {
        WriteLogHeader(log, 45000, regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S"));
        ADD_FAILURE() << "no error";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.code(), io::FileNotFound);
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_FALSE(log.LogFile.isOpen());
    // AppendLogLine reports through its return value, with nullopt for success, rather than by
    // throwing.
    EXPECT_EQ(AppendLogLine(log, "1\t12:00:00\t+0001.0"), std::string("File not found"));
    EXPECT_FALSE(log.LogFile.isOpen());
    EXPECT_FALSE(std::filesystem::exists("gone.txt"));
}

#ifndef _WIN32 // /dev/full
TEST(LogFileTest, AFailedFlushIsReportedAndLeavesTheLogClosed)
{
    LogState log;
    log.LogFileName = "/dev/full";
    EXPECT_EQ(AppendLogLine(log, "1\t01:02:03\t+0001.0"), std::string("Disk full"));
    EXPECT_FALSE(log.LogFile.isOpen());
}
#endif

} // namespace
} // namespace pom
