// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicWrite.h"
#include "FileTrust.h"
#include "RegularFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// What reading finds, for each kind of thing that may stand where a file is expected. None of them blocks:
// a FIFO without a writer would hold a blocking open for good.
TEST(ReadRegularFile, TakesRegularFilesOnly) {
    const TempDir dir;
    dir.write("plain", "bytes");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    dir.mkdir("folder");
    fs::create_symlink("plain", dir.file("link-to-plain"));
    fs::create_symlink("fifo", dir.file("link-to-fifo"));
    fs::create_symlink("nowhere", dir.file("dangling"));
    using S = FileContents::Status;
    const struct {
        const char* name;
        S status;
        const char* bytes;
    } cases[] = {
        {"plain", S::Read, "bytes"},         {"link-to-plain", S::Read, "bytes"}, {"fifo", S::NotRegular, ""},
        {"link-to-fifo", S::NotRegular, ""}, {"folder", S::NotRegular, ""},       {"missing", S::Missing, ""},
        {"dangling", S::Missing, ""},        {"plain/below", S::Missing, ""},
    };
    for (const auto& c : cases) {
        const FileContents found = ReadRegularFile(dir.file(c.name), 100);
        EXPECT_EQ(found.status, c.status) << c.name;
        EXPECT_EQ(found.bytes, c.bytes) << c.name;
        EXPECT_EQ(found.existsUnread(), c.status == S::NotRegular) << c.name;
    }
    if (::geteuid() != 0) { // root reads it anyway
        fs::permissions(dir.file("plain"), fs::perms::none);
        EXPECT_EQ(ReadRegularFile(dir.file("plain"), 100).status, S::Unreadable);
        EXPECT_TRUE(ReadRegularFile(dir.file("plain"), 100).existsUnread());
    }
}

// A file over its bound is not read: its size is taken before any byte, and counted again while reading,
// for files that grow meanwhile or that say they are empty as /proc's do. It is kept, as an unreadable one.
TEST(ReadRegularFile, LeavesFilesOverTheirBoundUnread) {
    const TempDir dir;
    const std::string sparse = dir.write("sparse", "");
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{8} << 30), 0);
    const std::string exact = dir.write("exact", std::string(100, 'x'));
    const struct {
        std::string path;
        std::size_t bound;
        FileContents::Status status;
    } cases[] = {
        {sparse, 4096, FileContents::Status::TooLarge},
        {exact, 100, FileContents::Status::Read},
        {exact, 99, FileContents::Status::TooLarge},
        {"/proc/self/maps", 100, FileContents::Status::TooLarge},
    };
    for (const auto& c : cases) {
        const FileContents found = ReadRegularFile(c.path, c.bound);
        EXPECT_EQ(found.status, c.status) << c.path << " within " << c.bound;
        if (found.status != FileContents::Status::TooLarge)
            continue;
        EXPECT_TRUE(found.bytes.empty()) << c.path;
        EXPECT_TRUE(found.mustBeKept()) << c.path;
        EXPECT_EQ(found.bound, c.bound);
        EXPECT_GT(found.size, static_cast<std::int64_t>(c.bound));
    }
    EXPECT_EQ(FileProblem(ReadRegularFile(sparse, 4096)),
              "too large: 8589934592 bytes, where at most 4096 are read");
}

// A file its reader opened itself is judged as ReadRegularFile judges a path: a regular file within its
// bound, whatever kind of thing the descriptor turns out to be.
TEST(ReadOpenedFile, JudgesAsReadRegularFileDoes) {
    const TempDir dir;
    dir.write("plain", "bytes");
    dir.write("empty", "");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    dir.mkdir("folder");
    using S = FileContents::Status;
    const struct {
        const char* name;
        std::size_t bound;
        S status;
    } cases[] = {
        {"plain", 5, S::Read},        {"plain", 4, S::TooLarge},      {"empty", 0, S::Read},
        {"fifo", 100, S::NotRegular}, {"folder", 100, S::NotRegular},
    };
    for (const auto& c : cases) {
        const UniqueFd fd(::open(dir.file(c.name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0) << c.name;
        const FileContents opened = ReadOpenedFile(fd.get(), c.bound);
        const FileContents named = ReadRegularFile(dir.file(c.name), c.bound);
        EXPECT_EQ(opened.status, c.status) << c.name << " within " << c.bound;
        EXPECT_EQ(opened.status, named.status) << c.name << " within " << c.bound;
        EXPECT_EQ(opened.bytes, named.bytes) << c.name;
        EXPECT_EQ(FileProblem(opened), FileProblem(named)) << c.name;
    }
}

TEST(WriteFileAtomically, ReplacesRegularFilesAndKeepsTheirMode) {
    const TempDir dir;
    const std::string path = dir.write("a.ini", std::string(5000, 'x'));
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(dir.file("b.ini"), "fresh");
    EXPECT_EQ(ReadBytes(dir.file("b.ini")), "fresh");
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"a.ini", "b.ini"})) << "nothing left beside them";
}

// A write killed between naming its finished file and renaming it leaves that file; the next write of the
// same target takes it away.
TEST(WriteFileAtomically, NextWriteRemovesWhatAKilledOneLeft) {
    const TempDir dir;
    const std::string path = dir.write("a.ini", "old");
    dir.write("a.ini.quorvel-new", "half of a killed write");
    WriteFileAtomically(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"a.ini"});
}

// Through a link the final target is written, and only when it is a regular file or not there yet; what
// else stands there stays as it is, and nothing is left beside it.
TEST(WriteFileAtomically, WritesThroughLinksToRegularFilesOnly) {
    const TempDir dir;
    dir.write("store/real.ini", "old");
    ASSERT_EQ(::mkfifo(dir.file("store/fifo").c_str(), 0600), 0);
    dir.mkdir("store/folder");
    fs::create_symlink("store/real.ini", dir.file("to-real"));
    fs::create_symlink("store/new.ini", dir.file("to-new"));
    fs::create_symlink("store/fifo", dir.file("to-fifo"));
    fs::create_symlink("store/folder", dir.file("to-folder"));

    WriteFileAtomically(dir.file("to-real"), "written");
    EXPECT_EQ(ReadBytes(dir.file("store/real.ini")), "written");
    EXPECT_TRUE(fs::is_symlink(dir.file("to-real")));
    WriteFileAtomically(dir.file("to-new"), "created");
    EXPECT_EQ(ReadBytes(dir.file("store/new.ini")), "created");

    for (const char* refused : {"to-fifo", "to-folder", "store/fifo"})
        EXPECT_THROW(WriteFileAtomically(dir.file(refused), "x"), std::system_error) << refused;
    EXPECT_TRUE(fs::is_fifo(dir.file("store/fifo")));
    EXPECT_TRUE(fs::is_directory(dir.file("store/folder")));
    EXPECT_EQ(Entries(dir.file("store")), (std::set<std::string>{"real.ini", "new.ini", "fifo", "folder"}));
}

// In a private folder the file replaces a link at its name, and whatever the link points at, a file or
// nothing, stays as it was. A link at the staged name is never written through, in either way of writing.
TEST(WriteFileAtomically, ReplacesALinkItselfWhenAsked) {
    const TempDir dir;
    const std::string kept = dir.write("elsewhere/kept", "old");
    fs::create_symlink(kept, dir.file("to-file"));
    fs::create_symlink(dir.file("elsewhere/missing"), dir.file("to-nothing"));
    for (const char* name : {"to-file", "to-nothing"}) {
        SCOPED_TRACE(name);
        fs::create_symlink(dir.file("elsewhere/staged"), dir.file(std::string(name) + ".quorvel-new"));
        WriteFileAtomically(dir.file(name), name, AtLink::Replace);
        EXPECT_FALSE(fs::is_symlink(dir.file(name)));
        EXPECT_EQ(ReadBytes(dir.file(name)), name);
    }
    fs::create_symlink(dir.file("elsewhere/staged"), dir.file("plain.quorvel-new"));
    WriteFileAtomically(dir.file("plain"), "plain", AtLink::WriteTarget);
    EXPECT_EQ(ReadBytes(kept), "old");
    EXPECT_EQ(Entries(dir.file("elsewhere")), std::set<std::string>{"kept"});
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"elsewhere", "to-file", "to-nothing", "plain"}));

    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    EXPECT_THROW(WriteFileAtomically(dir.file("fifo"), "x", AtLink::Replace), std::system_error);
    EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
}

// Who may have written a file: nobody but its user and root, as ssh asks of its own files.
TEST(OthersMayWrite, OnlyTheUserAndRootMayHaveWritten) {
    constexpr uid_t kUser = 1000;
    const struct {
        uid_t owner;
        mode_t mode;
        const char* problem;
    } cases[] = {
        {kUser, S_IFREG | 0644, ""},
        {kUser, S_IFREG | 0600, ""},
        {0, S_IFDIR | 0755, ""},
        {kUser, S_IFDIR | 0777, "is writable by others"},
        {kUser, S_IFDIR | 01777, "is writable by others"},
        {kUser, S_IFREG | 0602, "is writable by others"},
        {0, S_IFDIR | 0775, "is writable by its group"},
        {kUser, S_IFREG | 0620, "is writable by its group"},
        {1001, S_IFREG | 0644, "belongs to another user (uid 1001)"},
        {1001, S_IFDIR | 0700, "belongs to another user (uid 1001)"},
    };
    for (const auto& c : cases) {
        struct stat status {};
        status.st_uid = c.owner;
        status.st_mode = c.mode;
        EXPECT_EQ(OthersMayWrite(status, kUser), c.problem) << c.owner << " " << std::oct << c.mode;
    }
}

} // namespace
