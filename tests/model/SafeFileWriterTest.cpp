/*
 * Tests that CSafeFileWriter::Write replaces a file only when the whole new text has reached the
 * disk, and returns an optional message that is empty on success. It covers three cases: a
 * read-only target is refused, a failure injected into the write, fsync or close step leaves the
 * old file and no temporary beside it, and the permissions of a replaced or new file are checked.
 * Each test runs in its own ScopedWorkDir, so a directory count shows exactly what the writer left
 * behind.
 */
#include "model/SafeFileWriter.h"

#include "tests/support/FileText.h"
#include "tests/support/ScopedWorkDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex::test;
namespace fs = std::filesystem;

namespace {

// ScopedWorkDir makes the current directory a fresh folder, so a count of 1 after a failed save
// means no temporary file was left.
std::size_t filesHere() {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("."), fs::directory_iterator{}));
}

mode_t modeOf(const char* name) {
    struct stat st {};
    ::stat(name, &st);
    // Masking with 07777 keeps only the permission, set-id and sticky bits, so the file-type bits
    // of st_mode drop out and 0444 can be compared directly.
    return st.st_mode & 07777;
}

// A disk that fills up after the first few bytes of a save.
ssize_t writeSomeThenFull(int fd, const void* data, std::size_t size) {
    // The flag alternates between calls. The first call of more than 4 bytes writes 4 and
    // succeeds. The next call fails with ENOSPC and resets the flag, so the writer sees a short
    // write and then a full disk, and the next loop case starts over.
    static bool first = true;
    if (first && size > 4) {
        first = false;
        return ::write(fd, data, 4);
    }
    first = true;
    errno = ENOSPC;
    return -1;
}
int failingFsync(int) {
    errno = EIO;
    return -1;
}
// The descriptor is really closed so it does not leak, but the step still reports EIO.
int failingClose(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}

TEST(SafeFileWriterTest, WriteProtectedFileIsRefusedAndKept) {
    ScopedWorkDir dir;
    writeFileText("network.tvx", "previous document");
    fs::permissions("network.tvx", fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read); // 0444 in a writable folder
    // A writable folder would let a rename replace even a 0444 file, so the refusal must come from
    // the writer checking the target before it saves.
    const auto failure = CSafeFileWriter::Write("network.tvx", "new document");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("write-protected"), std::string::npos) << *failure;
    EXPECT_EQ(readFileText("network.tvx"), "previous document");
    EXPECT_EQ(modeOf("network.tvx"), 0444u);
    EXPECT_EQ(filesHere(), 1u);
}

// Every step before the rename is checked: a failure at any of them leaves the old file
// as it was and no temporary file behind.
TEST(SafeFileWriterTest, FailedWriteFlushOrCloseKeepsTheOldFile) {
    const struct {
        const char* step;
        CSafeFileWriter::SystemCalls calls;
        const char* message;
    } cases[] = {
        {"write", {writeSomeThenFull, ::fsync, ::close}, "cannot write"},
        {"fsync", {::write, failingFsync, ::close}, "cannot flush"},
        {"close", {::write, ::fsync, failingClose}, "cannot close"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ScopedWorkDir dir;
        writeFileText("network.tvx", "previous document");
        const auto failure =
            CSafeFileWriter::Write("network.tvx", "a new and longer document", c.calls);
        ASSERT_TRUE(failure);
        // A position of 0 means the message begins with the phrase for the step that failed.
        EXPECT_EQ(failure->find(c.message), 0u) << *failure;
        EXPECT_EQ(readFileText("network.tvx"), "previous document");
        EXPECT_EQ(filesHere(), 1u) << "no temporary file is left beside the target";
    }
}

TEST(SafeFileWriterTest, ReplacementKeepsThePermissionsAndANewFileFollowsTheUmask) {
    ScopedWorkDir dir;
    writeFileText("shared.tvx", "old");
    ::chmod("shared.tvx", 0664);
    // The replacement keeps the old file's 0664 and does not take a mode of its own.
    ASSERT_FALSE(CSafeFileWriter::Write("shared.tvx", "new"));
    EXPECT_EQ(readFileText("shared.tvx"), "new");
    EXPECT_EQ(modeOf("shared.tvx"), 0664u);

    // With umask 022, a new file gets 0666 & ~022 = 0644. umask returns the previous mask, which
    // is put back on the next line so later tests run with the usual mask.
    const mode_t mask = ::umask(022);
    ASSERT_FALSE(CSafeFileWriter::Write("fresh.tvx", "new"));
    ::umask(mask);
    EXPECT_EQ(modeOf("fresh.tvx"), 0644u); // not the 0600 of the temporary file
    EXPECT_EQ(filesHere(), 2u);
}

} // namespace
