/*
 * Exercises SaveLogAs, which asks the dialogs for a target, copies the current log there and makes
 * the copy the log that later lines are appended to. Each test runs in its own working temporary
 * directory. SetUp creates the default log there and puts its name in the form caption, so
 * expectUnchanged can check that a cancelled or failed save touched neither the log state nor the
 * caption. The lines appended carry a 12:00:00 time, as every expected line below shows.
 */
#include <gtest/gtest.h>

#include "errors.h"
#include "fakes.h"
#include "log_append.h"
#include "save_as.h"
#include "temp_dir.h"

namespace pom {
namespace {

// Dates are day.month.year, which is why the header written in the missing-log test reads
// 05.03.2024.
const RegionalFormats Formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");

class SaveAsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateDefaultLog(m_log);
        m_controls.setText(Ctl::Form, WindowCaption(m_log.LogFileName));
    }

    void appendLine(std::int32_t count)
    {
        Buffer65 reply{};
        copyText(reply, "+0021.5");
        // Each appended line reads count, tab, 12:00:00, tab, +0021.5, CRLF, as the byte
        // comparisons below expect. A nullopt result means the append succeeded; a failed ASSERT
        // only returns from this helper, not from the test.
        ASSERT_EQ(AppendLogLine(m_log, LogLineText(count, 45000.5, reply, Formats)), std::nullopt);
    }

    void expectUnchanged()
    {
        EXPECT_EQ(m_log.LogFileName, DefaultLogName);
        EXPECT_EQ(m_log.LogFile.name(), DefaultLogName);
        EXPECT_EQ(m_controls.text(Ctl::Form), "Pomiarownik.     zrx1.txt");
    }

    test::WorkingTempDir m_dir;
    LogState m_log;
    test::FakeDialogs m_dialogs;
    test::FakeControls m_controls;
    test::FakeClock m_clock;
};

TEST_F(SaveAsTest, TheCopyBecomesTheLogAndTheCountsGoOn)
{
    // Fifty-six lines give the copy real content to compare byte for byte.
    for (std::int32_t count = 1; count <= 56; ++count)
        appendLine(count);
    const std::string before = test::readBytes(DefaultLogName);
    // A name with Polish letters and a space checks that such a path survives both the dialog and
    // the copy.
    const std::string target = m_dir.file("kopia łódź.txt");
    m_dialogs.nextSave = target;

    ASSERT_TRUE(SaveLogAs(m_log, m_dialogs, m_controls, m_clock, Formats));
    EXPECT_EQ(m_log.LogFileName, target);
    EXPECT_EQ(m_controls.text(Ctl::Form), "Pomiarownik.     " + target);
    appendLine(57);

    EXPECT_EQ(test::readBytes(DefaultLogName), before);
    const std::string copy = test::readBytes(target);
    EXPECT_EQ(copy.substr(0, before.size()), before);
    EXPECT_EQ(copy.substr(before.size()), "57\t12:00:00\t+0021.5\r\n");
}

TEST_F(SaveAsTest, CancelChangesNothing)
{
    EXPECT_FALSE(SaveLogAs(m_log, m_dialogs, m_controls, m_clock, Formats));
    expectUnchanged();
    // The default log is the only entry left, so a cancel creates no file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SaveAsTest, AnExistingTargetIsReplaced)
{
    appendLine(1);
    const std::string target = m_dir.file("old.txt");
    // This target is longer than the log, yet it must come out equal to it, so it is replaced
    // rather than overwritten in place.
    test::writeBytes(target, std::string(10000, 'x'));
    m_dialogs.nextSave = target;
    ASSERT_TRUE(SaveLogAs(m_log, m_dialogs, m_controls, m_clock, Formats));
    EXPECT_EQ(test::readBytes(target), test::readBytes(DefaultLogName));
}

TEST_F(SaveAsTest, AFailedCopyIsReportedAndKeepsTheCurrentLog)
{
    appendLine(1);
    // The folder does not exist, so the copy cannot be made.
    m_dialogs.nextSave = m_dir.file("no such folder/copy.txt");
    EXPECT_THROW(SaveLogAs(m_log, m_dialogs, m_controls, m_clock, Formats), InOutError);
    expectUnchanged();
    appendLine(2);
    // Both lines have the same length, so twice one line's size proves the second line still went
    // to the default log.
    EXPECT_EQ(test::readBytes(DefaultLogName).size(), 2 * std::string("1\t12:00:00\t+0021.5\r\n").size());
}

// With the current log deleted there is nothing to copy: the chosen file
// becomes the log, started as discovery starts one, and recording goes on there.
TEST_F(SaveAsTest, AMissingLogMakesTheChosenFileTheNewLogWithAHeader)
{
    appendLine(1);
    std::filesystem::remove(DefaultLogName);
    const std::string target = m_dir.file("nowy.txt");
    test::writeBytes(target, "replaced as any Save as target is\r\n");
    m_dialogs.nextSave = target;
    // Only the date of this moment reaches the new file, in its header.
    m_clock.set(encodeDateTime({2024, 3, 5, 7, 30, 0, 0}));

    ASSERT_TRUE(SaveLogAs(m_log, m_dialogs, m_controls, m_clock, Formats));
    EXPECT_EQ(m_log.LogFileName, target);
    EXPECT_EQ(m_controls.text(Ctl::Form), "Pomiarownik.     " + target);
    // The deleted log is not made again.
    EXPECT_FALSE(std::filesystem::exists(DefaultLogName));
    appendLine(2);
    // The target's old text is gone: a header with the clock's date, an empty line, then the
    // reading.
    EXPECT_EQ(test::readBytes(target), "TORNI - Zapis temperatury:   05.03.2024\r\n\r\n2\t12:00:00\t+0021.5\r\n");
}

TEST_F(SaveAsTest, AMissingLogAndATargetThatCannotBeMadeChangeNothing)
{
    std::filesystem::remove(DefaultLogName);
    m_dialogs.nextSave = m_dir.file("no such folder/copy.txt");
    EXPECT_THROW(SaveLogAs(m_log, m_dialogs, m_controls, m_clock, Formats), InOutError);
    expectUnchanged();
}

} // namespace
} // namespace pom
