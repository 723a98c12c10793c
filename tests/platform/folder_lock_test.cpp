// One recorder per folder: the lock is exclusive across processes, ends with
// the process that held it however it ends, and keeps nobody from reading
// the folder's files. The no-replace rename under the keeping of a log.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "errors.h"
#include "file_io.h"
#include "folder_lock.h"
#include "temp_dir.h"
#include "text_file.h"

namespace pom {
namespace {

TEST(FolderLock, ASecondTakerIsToldTheFolderIsBusyUntilTheFirstLetsGo)
{
    test::TempDir dir;
    FolderLock first;
    ASSERT_TRUE(first.take(dir.path())) << first.error();
    EXPECT_TRUE(first.held());

    FolderLock second;
    EXPECT_FALSE(second.take(dir.path()));
    EXPECT_TRUE(second.busy());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.error(), "Pomiarownik już pracuje w tym folderze.");

    // Another folder is another recorder's.
    test::TempDir other;
    FolderLock elsewhere;
    EXPECT_TRUE(elsewhere.take(other.path() + "/")) << elsewhere.error();

    first.release();
    EXPECT_TRUE(second.take(dir.path())) << second.error();
    EXPECT_FALSE(second.busy());
    // The file stays: removing it could race with the next recorder.
    second.release();
    EXPECT_TRUE(std::filesystem::exists(test::utf8Path(dir.file(".pomiarownik.lock"))));
}

TEST(FolderLock, TheFolderFilesStayReadableWhileItIsHeld)
{
    test::TempDir dir;
    test::writeBytes(dir.file("zrx1.txt"), "TORNI - Zapis temperatury:   12.12.2026\r\n\r\n1\t10:00:00\t+0021.5\r\n");
    FolderLock lock;
    ASSERT_TRUE(lock.take(dir.path())) << lock.error();
    TextFile log;
    log.assign(dir.file("zrx1.txt"));
    log.reset();
    EXPECT_EQ(log.readLn(255), "TORNI - Zapis temperatury:   12.12.2026");
    log.close();
}

#ifndef _WIN32
TEST(FolderLock, ALockLeftByAKilledProcessDoesNotBlockTheNextStart)
{
    test::TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The test process has one thread: the child may run the real code.
        FolderLock lock;
        const char status = lock.take(dir.path()) ? 'y' : 'n';
        [[maybe_unused]] const ssize_t sent = ::write(ready[1], &status, 1);
        ::alarm(60);  // never outlives a test that failed before the kill
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char status = 0;
    ASSERT_EQ(::read(ready[0], &status, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(status, 'y');

    FolderLock next;
    EXPECT_FALSE(next.take(dir.path()));
    EXPECT_TRUE(next.busy());

    ::kill(child, SIGKILL);
    int wstatus = 0;
    ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    EXPECT_TRUE(next.take(dir.path())) << next.error();
}

TEST(FolderLock, AFolderThatCannotHoldTheLockFileIsNoBusyFolder)
{
    test::TempDir dir;
    FolderLock lock;
    EXPECT_FALSE(lock.take(dir.file("no such folder")));
    EXPECT_FALSE(lock.busy());
    EXPECT_EQ(lock.error(), "File not found");
}
#endif

// Both ways of moving a file without replacing one: the system's own
// no-replace rename, and the link-and-unlink a file system without it gets.
struct RenameWay {
    const char* name;
    bool (*rename)(const std::string&, const std::string&);
};

class NoReplaceRename : public ::testing::TestWithParam<RenameWay> {};

TEST_P(NoReplaceRename, MovesToAFreeNameAndRefusesATakenOne)
{
    test::TempDir dir;
    const std::string from = dir.file("zrx1.txt");
    const std::string to = dir.file("zrx1-20261211-180405.txt");
    test::writeBytes(from, "recording");
    test::writeBytes(to, "an earlier file");

    EXPECT_FALSE(GetParam().rename(from, to));
    EXPECT_EQ(test::readBytes(from), "recording");
    EXPECT_EQ(test::readBytes(to), "an earlier file");

    const std::string free = dir.file("zrx1-20261211-180405-2.txt");
    EXPECT_TRUE(GetParam().rename(from, free));
    EXPECT_FALSE(std::filesystem::exists(test::utf8Path(from)));
    EXPECT_EQ(test::readBytes(free), "recording");

    try {
        GetParam().rename(from, dir.file("other.txt"));
        ADD_FAILURE() << "a missing file was moved";
    } catch (const InOutError& e) {
        EXPECT_EQ(e.code(), io::FileNotFound);
    }
}

const RenameWay RenameWays[] = {
    {"system", &fileio::renameNoReplace},
#ifndef _WIN32
    {"link", &fileio::renameByLink},
#endif
};

INSTANTIATE_TEST_SUITE_P(Ways, NoReplaceRename, ::testing::ValuesIn(RenameWays),
                         [](const auto& way) { return std::string(way.param.name); });

} // namespace
} // namespace pom
