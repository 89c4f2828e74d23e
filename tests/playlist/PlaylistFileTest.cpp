// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaylistFile.h"
#include "Playlist.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// CR LF, a lone LF and a lone CR each end one line, but LF CR is two line ends, so "a\n\rb" holds
// an empty line in the middle. A final line end opens no further line. A zero byte ends the whole
// text, and blanks and quotes stay part of their line.
TEST(PlaylistFile, SplitsLinesAtEveryKindOfLineEnd) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\0b\nc"s, {"a"}},
        {"\0a"s, {}},
        {" \"a.mpg\" \t\r\n", {" \"a.mpg\" \t"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPlaylistLines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
}

// Lines that are no MPEG name are dropped without an error. A trailing blank is enough for that,
// as "/v/a.mpg " ends in the four bytes "mpg ". Whether an entry exists is not checked.
TEST(PlaylistFile, ReadsTheMpegLines) {
    const struct {
        const char* what;
        std::string bytes;
        Lines entries;
    } cases[] = {
        {"CR LF", "/v/a.mpg\r\n/v/b.m2v\r\n", {"/v/a.mpg", "/v/b.m2v"}},
        {"LF", "/v/a.mpg\n/v/b.m2v\n", {"/v/a.mpg", "/v/b.m2v"}},
        {"CR", "/v/a.mpg\r/v/b.m2v\r", {"/v/a.mpg", "/v/b.m2v"}},
        {"LF CR", "/v/a.mpg\n\r/v/b.m2v", {"/v/a.mpg", "/v/b.m2v"}},
        {"no final line end", "/v/a.mpg", {"/v/a.mpg"}},
        {"text file, empty line, vob", "/v/notes.txt\r\n\r\n/v/c.vob\r\n", {"/v/c.vob"}},
        {"space after .mpg", "/v/a.mpg \r\n/v/b.mpg\r\n", {"/v/b.mpg"}},
        {"zero byte ends the text", "/v/a.mpg\r\n\0/v/b.mpg\r\n"s, {"/v/a.mpg"}},
        {"relative and missing paths as they stand",
         "clip.MPG\r\n/no/such.dat\r\n",
         {"clip.MPG", "/no/such.dat"}},
        {"empty file", "", {}},
    };
    TempDir dir;
    for (const auto& c : cases)
        EXPECT_EQ(ReadPlaylistFile(dir.write("list.lst", c.bytes)), c.entries) << c.what;
}

// A path holding CR, LF or a zero byte would come back split or cut short, so it is skipped while
// the others are still written. Writing applies no MPEG test: notes.txt goes into the file and is
// sorted out only on reading.
TEST(PlaylistFile, WritesEachPathWithCrLf) {
    const struct {
        const char* what;
        Lines paths;
        std::string bytes;
    } cases[] = {
        {"entries in order",
         {"/v/a.mpg", "/v/notes.txt", "/v/a.mpg"},
         "/v/a.mpg\r\n/v/notes.txt\r\n/v/a.mpg\r\n"},
        {"empty playlist", {}, ""},
        {"paths that are not one line left out",
         {"/v/a.mpg", "/v/two\nlines.mpg", "/v/cr\r.mpg", "/v/zero\0.mpg"s, "/v/b.mpg"},
         "/v/a.mpg\r\n/v/b.mpg\r\n"},
    };
    TempDir dir;
    // Over a longer file each time, so a file that is not emptied first shows.
    for (const auto& c : cases) {
        const std::string path = dir.write("out.lst", std::string(200, 'x'));
        WritePlaylistFile(path, c.paths);
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.what;
    }
}

TEST(PlaylistFile, SaveAndLoadGiveTheSameEntries) {
    TempDir dir;
    Playlist saved;
    // typed.txt is saved but dropped by the load, so five entries come back as four, with the
    // duplicate kept. The byte 0x5C in the second name is a backslash and must not be taken for a
    // separator.
    saved.append(std::vector<std::string>{"/v/caf\xe9.mpg", "/v/\x83\x5c\x83\x74\x83\x67.VOB", "/v/typed.txt",
                                          "/v/ spaced name .m2p", "/v/caf\xe9.mpg"});
    saved.select(3);
    const std::string path = dir.file("round.lst");
    WritePlaylistFile(path, saved.paths());

    Playlist loaded;
    // A load replaces the entries already there, so this one must be gone afterwards.
    loaded.append("/old/entry.mpg");
    loaded.select(0);
    LoadPlaylistInto(loaded, path);

    const Lines paths = {"/v/caf\xe9.mpg", "/v/\x83\x5c\x83\x74\x83\x67.VOB", "/v/ spaced name .m2p",
                         "/v/caf\xe9.mpg"};
    const Lines names = {"caf\xe9.mpg", "\x83\x5c\x83\x74\x83\x67.VOB", " spaced name .m2p", "caf\xe9.mpg"};
    EXPECT_EQ(loaded.paths(), paths);
    EXPECT_EQ(loaded.names(), names);
    // The file holds paths alone, so the 3 selected before saving is lost and the load selects the
    // first entry.
    EXPECT_EQ(loaded.selected(), 0);

    // An empty file is a valid playlist: loading it throws nothing and leaves no entry and no
    // selection.
    WritePlaylistFile(path, {});
    LoadPlaylistInto(loaded, path);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(loaded.selected(), -1);
}

// Turns the outcome into text so that one table can compare it: the message of a
// PlaylistFileError, or "read" when nothing was thrown. Other exceptions pass through to the test.
std::string ReadError(const std::string& path) {
    try {
        ReadPlaylistFile(path);
    } catch (const PlaylistFileError& e) {
        return e.what();
    }
    return "read";
}

// Each says which file and why. A FIFO would block a reader that waits for a writer; a file far larger
// than any playlist would take all memory: neither is read at all.
TEST(PlaylistFile, ErrorsNameTheFullPathAndWhy) {
    TempDir dir;
    const std::string fifo = dir.file("fifo.lst");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = dir.file("huge.lst");
    // truncate stretches the empty file to 1 << 30 = 1073741824 bytes without writing data,
    // sixteen times the limit named in the message.
    ASSERT_EQ(::truncate(dir.write("huge.lst", "").c_str(), off_t{1} << 30), 0);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {dir.file("gone.lst"), "no such file"},
        {dir.path(), "not a regular file"},
        {fifo, "not a regular file"},
        {huge, "too large: 1073741824 bytes, where at most 67108864 are read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.path), "ファイル " + c.path + " は開けません (" + c.why + ")");

    const std::string unwritable = dir.file("no/such/folder/list.lst");
    try {
        WritePlaylistFile(unwritable, {"/v/a.mpg"});
        // Without this line a write that wrongly succeeds would pass unnoticed, since the only
        // comparison sits in the handler.
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const PlaylistFileError& e) {
        EXPECT_EQ(e.what(), "ファイル " + unwritable + " を作成できません (no such folder)");
    }
}

// The former entries do not survive a failed load. The caller gets the exception and a playlist
// whose paths, names and selection are all reset.
TEST(PlaylistFile, FailedLoadLeavesThePlaylistEmpty) {
    TempDir dir;
    Playlist playlist;
    playlist.append("/v/a.mpg");
    playlist.select(0);
    EXPECT_THROW(LoadPlaylistInto(playlist, dir.file("gone.lst")), PlaylistFileError);
    EXPECT_TRUE(playlist.empty());
    EXPECT_TRUE(playlist.names().empty());
    EXPECT_EQ(playlist.selected(), -1);
}

TEST(PlaylistFile, ListExtensionIsAddedWhenMissing) {
    const struct {
        std::string typed, saved;
    } cases[] = {
        {"list", "list.lst"},
        {"list.txt", "list.txt.lst"},
        {"LIST.LST", "LIST.LST"},
        {"/d/a.LsT", "/d/a.LsT"},
        {"lst", "lst.lst"},
        {"/d/.lst", "/d/.lst"},
        {"", ".lst"},
        {"a.lst ", "a.lst .lst"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithListExtension(c.typed), c.saved) << c.typed;
}

#if !defined(__SANITIZE_ADDRESS__)
// A file of nothing but line ends holds no entry, and reading it must not set aside room for one string per
// line end. Read in a child with its memory held to a few hundred MB more than it uses already.
TEST(PlaylistFile, LineEndsAloneCostNoMemoryPerLine) {
    TempDir dir;
    // These are 20971520 empty lines. Where a std::string takes 32 bytes, one for each line would
    // need 640 MiB, well above the 300 MiB the child gets.
    const std::string path = dir.write("ends.lst", std::string(20 << 20, '\r'));
    // A resource limit holds for the whole process, so a child takes it and the test runner keeps
    // its own.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_DATA, &limit);
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t used = 0;
        // VmData is given in kB, hence the factor 1024; stoull skips the blanks before the number
        // and stops at the unit.
        while (std::getline(status, line))
            if (line.rfind("VmData:", 0) == 0)
                used = std::stoull(line.substr(7)) * 1024;
        // The child starts with the data of its parent, so the limit is set relative to that. Only
        // the soft limit changes.
        limit.rlim_cur = used + (300 << 20);
        ::setrlimit(RLIMIT_DATA, &limit);
        // The child must leave through _exit, or it would go on running the parent's remaining
        // tests. Status 0 means no entries, 2 means some were found, and 1 means an exception,
        // such as a failed allocation.
        try {
            ::_exit(ReadPlaylistFile(path).empty() ? 0 : 2);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
#endif
