// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// text with each "\n" written as eol.
std::string WithLineEnds(const std::string& text, const std::string& eol) {
    // The text must use bare LF. A "\r\n" already in it would come out as "\r\r\n" when eol is CR
    // LF.
    std::string out;
    for (const char c : text)
        out += c == '\n' ? eol : std::string(1, c);
    return out;
}

// Holds what a careless rewrite would lose: comments, uneven spacing, mixed letter case, a key and
// a section that the test never writes, and two empty lines at the end.
const std::string HandEdited = "; Quorvel settings - edited by hand\n"
                               "\n"
                               "[List]\n"
                               "  chombo =  3000 \n"
                               "SaveLoad=1\n"
                               "; list repeat\n"
                               "REPEAT = 0\n"
                               "Comment=keep me\n"
                               "\n"
                               "[Extra]\n"
                               "Foo=bar\n"
                               "[window]\n"
                               "top=10\n"
                               "\n"
                               "\n";

// HandEdited after the five writes of the test below. A new key goes right after the last key of
// its section and before the empty lines, so RANDOM follows Comment and LEFT follows top. A new
// section goes to the very end, behind the empty lines.
const std::string HandEditedAfterWrites = "; Quorvel settings - edited by hand\n"
                                          "\n"
                                          "[List]\n"
                                          "  chombo =  16 \n"
                                          "SaveLoad=1\n"
                                          "; list repeat\n"
                                          "REPEAT = 1\n"
                                          "Comment=keep me\n"
                                          "RANDOM=1\n"
                                          "\n"
                                          "[Extra]\n"
                                          "Foo=bar\n"
                                          "[window]\n"
                                          "top=10\n"
                                          "LEFT=-5\n"
                                          "\n"
                                          "\n"
                                          "[Mute]\n"
                                          "ID=3\n";

// Runs once for each kind of line end, because lines that are added must take the one the file
// already uses.
TEST(IniFileWrite, KeepsEveryOtherByteOfAHandEditedFile) {
    for (const std::string eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol == "\n" ? "LF" : "CR LF");
        const TempDir dir;
        const std::string path = dir.write("Quorvel.ini", WithLineEnds(HandEdited, eol));
        IniFile ini(path);
        ini.WriteInteger("List", "CHOMBO", 16); // in place, odd spacing kept
        ini.WriteFlag("List", "RANDOM", true);  // new key after the section's last key
        ini.WriteInteger("Window", "LEFT", -5); // section matched whatever its case
        ini.WriteInteger("Mute", "ID", 3);      // new section at the end
        ini.WriteFlag("LIST", "repeat", true);  // in place after the file has grown
        EXPECT_EQ(ReadBytes(path), WithLineEnds(HandEditedAfterWrites, eol));

        // A second object built from the file must agree with the one that wrote it, which shows
        // that memory and disk did not drift apart.
        const IniFile reread(path);
        // The cast gives both pointers the same type; the braced list could not be deduced from an
        // IniFile* and a const IniFile*.
        for (const IniFile* view : {static_cast<const IniFile*>(&ini), &reread}) {
            EXPECT_EQ(view->storedInteger("List", "CHOMBO"), 16);
            EXPECT_EQ(view->storedInteger("List", "RANDOM"), 1);
            EXPECT_EQ(view->storedInteger("Window", "LEFT"), -5);
            EXPECT_EQ(view->storedInteger("Mute", "ID"), 3);
        }
    }
}

// A single write to a given file. The field after is the entire content expected, so a change
// anywhere else fails as well.
struct WriteCase {
    const char* name;
    std::optional<std::string> before; // nullopt: no file
    const char* section;
    const char* key;
    std::int32_t value;
    std::string after;
};

// Added lines take the file's line end, or CR LF when it has none. An unended last line is ended
// only if something follows it; replacing its value leaves it unended. The value reaches to the
// last nonblank byte, so "5 ; ms" is replaced as a whole. In a section without keys the new one
// goes directly under the header, and a commented key does not count as one: A=2 lands above
// ";A=1".
TEST(IniFileWrite, PlacesEachWrite) {
    const WriteCase cases[] = {
        {"missing file is created with CR LF", std::nullopt, "List", "CHOMBO", 5, "[List]\r\nCHOMBO=5\r\n"},
        {"empty file gets CR LF", "", "List", "CHOMBO", 5, "[List]\r\nCHOMBO=5\r\n"},
        {"file without line end gets CR LF", "[List]", "List", "CHOMBO", 5, "[List]\r\nCHOMBO=5\r\n"},
        {"value on an unended last line", "[List]\nCHOMBO=1", "List", "CHOMBO", 25, "[List]\nCHOMBO=25"},
        {"key after an unended last line", "[List]\nCHOMBO=1", "List", "SAVELOAD", 1,
         "[List]\nCHOMBO=1\nSAVELOAD=1\n"},
        {"section after an unended last line", "[List]\nCHOMBO=1", "Pad", "TYPE", 0,
         "[List]\nCHOMBO=1\n[Pad]\nTYPE=0\n"},
        {"first of duplicate keys", "[List]\nA=1\nA=2\n", "List", "A", 9, "[List]\nA=9\nA=2\n"},
        {"first of repeated sections", "[List]\nA=1\n[Pad]\n[LIST]\nB=2\n", "List", "B", 5,
         "[List]\nA=1\nB=5\n[Pad]\n[LIST]\nB=2\n"},
        {"key before any section is not the key", "A=1\n[List]\n", "List", "A", 2, "A=1\n[List]\nA=2\n"},
        {"commented key is not the key", "[List]\n;A=1\n", "List", "A", 2, "[List]\nA=2\n;A=1\n"},
        {"empty value", "[List]\nA=\nB=1\n", "List", "A", 7, "[List]\nA=7\nB=1\n"},
        {"blank value", "[List]\nA=  \n", "List", "A", 7, "[List]\nA=  7\n"},
        {"text after the number is part of the value", "[List]\nA = 5 ; ms\n", "List", "A", 7,
         "[List]\nA = 7\n"},
        {"section with a header only", "[Pad]\n\n[List]\n", "Pad", "TYPE", 1, "[Pad]\nTYPE=1\n\n[List]\n"},
        // A lone CR ending the last line is part of its text; a bare LF after it would make it a line end.
        {"lone CR at the end, new section", "[List]\nA=1\r", "Pad", "TYPE", 1,
         "[List]\nA=1\r\r\n[Pad]\nTYPE=1\n"},
        {"lone CR at the end, new key", "[List]\nA=1\r", "List", "B", 2, "[List]\nA=1\r\r\nB=2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        // Without a content to start from only the path is formed, and the write has to create the
        // file.
        const std::string path = c.before ? dir.write("Quorvel.ini", *c.before) : dir.file("Quorvel.ini");
        IniFile ini(path);
        ini.WriteInteger(c.section, c.key, c.value);
        EXPECT_EQ(ReadBytes(path), c.after);
    }
}

// The folder is missing in two ways: it does not exist, or a plain file stands where it should be.
// Both must give the same message.
TEST(IniFileWrite, RefusedWriteThrowsWithThePath) {
    const TempDir dir;
    dir.write("plain", "not a folder");
    for (const std::string& path : {dir.file("missing/Quorvel.ini"), dir.file("plain/Quorvel.ini")}) {
        SCOPED_TRACE(path);
        IniFile ini(path);
        try {
            ini.WriteFlag("List", "SAVELOAD", true);
            ADD_FAILURE() << "write succeeded";
        } catch (const SettingsWriteError& error) {
            EXPECT_STREQ(error.what(), (path + " に書き込めません (no such folder)").c_str());
        }
        // The refused value is taken back, so a read does not report a setting that never reached
        // the disk.
        EXPECT_EQ(ini.storedInteger("List", "SAVELOAD"), std::nullopt);
    }
}

// The write has to go through the link to its target. Putting a new file in the link's place would
// leave real.ini with the old value.
TEST(IniFileWrite, SymbolicLinkStaysALink) {
    const TempDir dir;
    const std::string target = dir.write("store/real.ini", "[List]\nCHOMBO=1\n");
    const std::string link = dir.file("Quorvel.ini");
    // The target is relative, so it is resolved from the folder of the link. The same text is
    // expected back below, which shows that the link was not made anew with another path.
    fs::create_symlink("store/real.ini", link);

    IniFile ini(link);
    ini.WriteInteger("List", "CHOMBO", 2);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "store/real.ini");
    EXPECT_EQ(ReadBytes(target), "[List]\nCHOMBO=2\n");
}

} // namespace

namespace {

// setInteger and setFlag change only the object, and save writes the changes in one go, whereas
// WriteInteger and WriteFlag reach the file at once. A flag set to false is stored as 0 and not
// left out, so it can later override a default of on.
TEST(IniFileWrite, ChangesReachTheFileTogetherAtSave) {
    const TempDir dir;
    const std::string path = dir.write("Quorvel.ini", "[List]\r\nCHOMBO=1\r\n");
    IniFile ini(path);
    ini.setInteger("List", "CHOMBO", 16);
    ini.setFlag("List", "RANDOM", false);
    ini.setInteger("Window", "TOP", -3);
    EXPECT_EQ(ReadBytes(path), "[List]\r\nCHOMBO=1\r\n") << "nothing before save";
    EXPECT_EQ(ini.storedInteger("Window", "TOP"), -3) << "reads see the changes";
    ini.save();
    EXPECT_EQ(ReadBytes(path), "[List]\r\nCHOMBO=16\r\nRANDOM=0\r\n[Window]\r\nTOP=-3\r\n");
}

// A FIFO in the file's place is neither read (it would block) nor replaced.
TEST(IniFileWrite, FifoInPlaceIsRefused) {
    const TempDir dir;
    const std::string path = dir.file("Quorvel.ini");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    IniFile ini(path);
    // Tells a thing that is there but was not read from a missing file. Both read as empty, but
    // only the missing one may be created by a write.
    EXPECT_TRUE(ini.found().existsUnread());
    EXPECT_THROW(ini.WriteInteger("List", "CHOMBO", 16), SettingsWriteError);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(ini.storedInteger("List", "CHOMBO"), std::nullopt) << "the unsaved change is dropped";
}

// A file that is there but may not be read stays: writing would replace it with what this object knows of
// it, which is nothing.
TEST(IniFileWrite, FileThatCouldNotBeReadIsKept) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file (the end-to-end test runs the program as another user)";
    const TempDir dir;
    const std::string path = dir.write("Quorvel.ini", "[List]\r\nCHOMBO=3\r\n");
    // Writing stays permitted and only reading is denied, so the system would let the content be
    // replaced. The refusal has to come from the object remembering that it could not read the
    // file.
    fs::permissions(path, fs::perms::owner_write);
    IniFile ini(path);
    EXPECT_THROW(ini.WriteInteger("List", "CHOMBO", 16), FileKeptError);
    // The test itself needs read permission again before it can compare the bytes.
    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(ReadBytes(path), "[List]\r\nCHOMBO=3\r\n");
}

} // namespace
