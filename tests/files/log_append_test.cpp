// The log's line writer: the three steps, a failure at each of them, the
// held line written whole on retry, and a deleted log started again.
#include <gtest/gtest.h>

#include <optional>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "errors.h"
#include "log_append.h"
#include "temp_dir.h"

namespace pom {
namespace {

const RegionalFormats Formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");
const DateTime Today = encodeDateTime({2024, 3, 5, 7, 30, 0, 0});
const std::string Header = "TORNI - Zapis temperatury:   05.03.2024\r\n\r\n";
const std::string Line = "57\t12:34:56\t+0023.5";
const std::string Earlier = "56\t12:34:54\t+0023.4\r\n";

class LogAppendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_log.LogFileName = DefaultLogName;
        test::writeBytes(DefaultLogName, Header + Earlier);
    }

    test::WorkingTempDir m_dir;
    LogState m_log;
};

TEST_F(LogAppendTest, ALineGoesInWholeWithItsLineEndAndTheLogIsClosed)
{
    LogAppend line(m_log);
    line.open();
    EXPECT_TRUE(m_log.LogFile.isOpen());
    line.write(Line);
    line.close();

    EXPECT_FALSE(line.failed());
    EXPECT_FALSE(m_log.LogFile.isOpen());
    EXPECT_EQ(test::readBytes(DefaultLogName), Header + Earlier + Line + "\r\n");
}

TEST_F(LogAppendTest, AMissingLogIsHeldAndNothingIsCreated)
{
    std::filesystem::remove(DefaultLogName);
    LogAppend line(m_log);
    line.open();
    line.write(Line);
    line.close();

    ASSERT_TRUE(line.failed());
    EXPECT_EQ(line.error(), "File not found");
    EXPECT_FALSE(m_log.LogFile.isOpen());
    EXPECT_FALSE(std::filesystem::exists(DefaultLogName));
}

// A deleted log: the resume makes it again as discovery makes it, and the
// held line goes in first with its own count and time.
TEST_F(LogAppendTest, ADeletedLogIsStartedAgainOnRetryWithTheHeldLineFirst)
{
    std::filesystem::remove(DefaultLogName);
    LogAppend line(m_log);
    line.open();
    line.write(Line);
    line.close();
    ASSERT_EQ(line.error(), "File not found");

    line.retry(Today, Formats);
    EXPECT_FALSE(line.failed());
    EXPECT_EQ(test::readBytes(DefaultLogName), Header + Line + "\r\n");

    line.retry(Today, Formats);  // a second retry of the same line is no duplicate
    EXPECT_EQ(AppendLogLine(m_log, "58\t12:34:58\t+0023.6"), std::nullopt);
    EXPECT_EQ(test::readBytes(DefaultLogName), Header + Line + "\r\n" + Line + "\r\n58\t12:34:58\t+0023.6\r\n");
}

TEST_F(LogAppendTest, ALogBackBeforeTheRetryIsWrittenOnAsItIs)
{
    std::filesystem::remove(DefaultLogName);
    LogAppend line(m_log);
    line.open();
    line.write(Line);
    line.close();
    test::writeBytes(DefaultLogName, "put back by hand\r\n");

    line.retry(Today, Formats);
    EXPECT_FALSE(line.failed());
    EXPECT_EQ(test::readBytes(DefaultLogName), "put back by hand\r\n" + Line + "\r\n");
}

TEST_F(LogAppendTest, ALogWhoseFolderHasGoneStaysHeldWithoutACrash)
{
    m_log.LogFileName = m_dir.file("gone/zrx1.txt");
    LogAppend line(m_log);
    line.open();
    line.write(Line);
    line.close();
    line.retry(Today, Formats);
    EXPECT_TRUE(line.failed());
    EXPECT_FALSE(m_log.LogFile.isOpen());
}

#ifndef _WIN32
// The file may grow only so far: a write past that point is refused after
// part of it went in, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uintmax_t bytes)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    void lift() { ::setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

TEST_F(LogAppendTest, AFailureAtEachStepHoldsTheLineCutsBackItsPartAndTheRetryWritesItOnce)
{
    const std::string longLine = "57\t12:34:56\t" + std::string(5000, '7');  // past the write buffer
    struct Case {
        const char* step;
        std::string line;
        bool deleted;  // the log missing at open
        const char* error;
    };
    const Case cases[] = {
        {"open", Line, true, "File not found"},
        {"write", longLine, false, "Disk full"},
        {"close", Line, false, "Disk full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string before = c.deleted ? "" : Header + Earlier;
        if (c.deleted)
            std::filesystem::remove(DefaultLogName);
        else
            test::writeBytes(DefaultLogName, before);
        LogAppend line(m_log);
        {
            FileSizeLimit limit(before.size() + 10);
            line.open();
            line.write(c.line);
            line.close();
        }
        ASSERT_TRUE(line.failed());
        EXPECT_EQ(line.error(), c.error);
        EXPECT_FALSE(m_log.LogFile.isOpen());
        if (!c.deleted) {
            EXPECT_EQ(test::readBytes(DefaultLogName), before) << "a half line stayed";
        }

        line.retry(Today, Formats);
        EXPECT_FALSE(line.failed());
        const std::string start = c.deleted ? Header : before;
        EXPECT_EQ(test::readBytes(DefaultLogName), start + c.line + "\r\n");
    }
}

// Only a log the operator was told is missing is made again: after another
// error, a log deleted meanwhile is reported, not quietly replaced.
TEST_F(LogAppendTest, AfterAnotherErrorADeletedLogIsReportedNotMadeAgain)
{
    LogAppend line(m_log);
    {
        FileSizeLimit limit(Header.size() + Earlier.size() + 5);
        line.open();
        line.write(Line);
        line.close();
    }
    ASSERT_EQ(line.error(), "Disk full");
    std::filesystem::remove(DefaultLogName);

    line.retry(Today, Formats);
    EXPECT_EQ(line.error(), "File not found");
    EXPECT_FALSE(std::filesystem::exists(DefaultLogName));
    line.retry(Today, Formats);
    EXPECT_FALSE(line.failed());
    EXPECT_EQ(test::readBytes(DefaultLogName), Header + Line + "\r\n");
}
#endif

} // namespace
} // namespace pom
