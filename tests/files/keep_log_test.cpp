// The last run's recording at start: kept under its time without ever
// replacing a file, and, where it cannot be kept, never written into.
#include <gtest/gtest.h>

#include <filesystem>

#include "errors.h"
#include "fakes.h"
#include "keep_log.h"
#include "log_append.h"
#include "save_as.h"
#include "temp_dir.h"

namespace pom {
namespace {

namespace fs = std::filesystem;

const RegionalFormats Formats = regionalFormatsFromPatterns("%d.%m.%Y", "%H:%M:%S");
const std::string Recorded = "TORNI - Zapis temperatury:   10.12.2026\r\n\r\n1\t18:04:03\t+0021.5\r\n";
const std::string Header = "TORNI - Zapis temperatury:   11.12.2026\r\n\r\n";  // the fake clock's day

std::string lineOf(std::int32_t count)
{
    Buffer65 reply{};
    copyText(reply, "+0022.0");
    return LogLineText(count, 46367.5, reply, Formats);
}

// zrx1.txt as the last run left it.
void recordingLeftBehind()
{
    test::writeBytes(DefaultLogName, Recorded);
}

std::size_t filesHere()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("."), fs::directory_iterator()));
}

TEST(KeepRecordedLog, ANameTakenJustBeforeTheRenameIsLeftAndTheNextSuffixTaken)
{
    test::WorkingTempDir dir;
    recordingLeftBehind();
    std::vector<std::string> tried;
    // Another program takes each of the first two names between our choosing
    // it and the rename.
    const KeepStep takeFirstTwo = [&](const std::string& kept) {
        tried.push_back(kept);
        if (tried.size() <= 2)
            test::writeBytes(kept, "taken meanwhile " + std::to_string(tried.size()));
    };
    const auto kept = KeepRecordedLog(DefaultLogName, takeFirstTwo);

    ASSERT_EQ(tried.size(), 3u);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, tried[2]);
    EXPECT_EQ(tried[1], tried[0].substr(0, tried[0].size() - 4) + "-2.txt");
    EXPECT_EQ(test::readBytes(tried[0]), "taken meanwhile 1");
    EXPECT_EQ(test::readBytes(tried[1]), "taken meanwhile 2");
    EXPECT_EQ(test::readBytes(*kept), Recorded);
    EXPECT_FALSE(fs::exists(DefaultLogName));
}

class UnkeptRecording : public ::testing::Test {
protected:
    // The folder refuses the new name; zrx1.txt itself stays writable.
    void SetUp() override
    {
        recordingLeftBehind();
        const KeepStep refuse = [](const std::string&) { raiseIoError(io::AccessDenied); };
        try {
            CreateDefaultLogKeepingRecording(m_log, refuse);
            ADD_FAILURE() << "the start did not report the failure";
        } catch (const InOutError& e) {
            EXPECT_STREQ(e.what(), "File access denied");
        }
    }
    void expectUntouched()
    {
        EXPECT_EQ(test::readBytes(DefaultLogName), Recorded);
        EXPECT_FALSE(m_log.LogFile.isOpen());
    }

    test::WorkingTempDir m_dir;
    LogState m_log;
    test::FakeClock m_clock;
};

TEST_F(UnkeptRecording, GetsNeitherAHeaderNorALine)
{
    EXPECT_EQ(m_log.LogFileName, DefaultLogName);
    EXPECT_TRUE(m_log.HoldsEarlierRecording);
    expectUntouched();
    try {
        WriteLogHeader(m_log, m_clock.now(), Formats);
        ADD_FAILURE() << "a header went in";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), EarlierRecordingMessage);
    }
    expectUntouched();
    EXPECT_EQ(AppendLogLine(m_log, lineOf(1)), EarlierRecordingMessage);
    expectUntouched();
    EXPECT_EQ(filesHere(), 1u);
}

TEST_F(UnkeptRecording, SaveAsStartsThisRunsLogInTheChosenFileAndLeavesTheRecording)
{
    test::FakeDialogs dialogs;
    test::FakeControls controls;
    // Choosing the recording itself would cut it.
    dialogs.nextSave = m_dir.file(DefaultLogName);
    EXPECT_THROW(SaveLogAs(m_log, dialogs, controls, m_clock, Formats), Error);
    expectUntouched();

    const std::string chosen = m_dir.file("pomiar.txt");
    dialogs.nextSave = chosen;
    ASSERT_TRUE(SaveLogAs(m_log, dialogs, controls, m_clock, Formats));
    EXPECT_EQ(m_log.LogFileName, chosen);
    EXPECT_FALSE(m_log.HoldsEarlierRecording);
    EXPECT_EQ(controls.text(Ctl::Form), "Pomiarownik.     " + chosen);
    EXPECT_EQ(AppendLogLine(m_log, lineOf(1)), std::nullopt);
    EXPECT_EQ(test::readBytes(chosen), Header + lineOf(1) + "\r\n");
    expectUntouched();
}

// Something other than this run wrote into the empty default log after the
// start: it is somebody's recording, and no header goes after it.
TEST(WriteLogHeader, GoesOnlyIntoAnEmptyLog)
{
    test::WorkingTempDir dir;
    LogState log;
    CreateDefaultLog(log);
    test::writeBytes(DefaultLogName, "written by another program\r\n");
    EXPECT_THROW(WriteLogHeader(log, 46367.5, Formats), Error);
    EXPECT_TRUE(log.HoldsEarlierRecording);
    EXPECT_FALSE(log.LogFile.isOpen());
    EXPECT_EQ(test::readBytes(DefaultLogName), "written by another program\r\n");
    EXPECT_EQ(AppendLogLine(log, lineOf(1)), EarlierRecordingMessage);
}

} // namespace
} // namespace pom
