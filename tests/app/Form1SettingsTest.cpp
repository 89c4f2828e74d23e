// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Rig.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Fixture for what the form reads from disk at start-up and writes at exit. A test puts its files
// in the program folder first, because start() already reads the settings and, with SAVELOAD on,
// the default playlist; the written bytes are compared after close().
class Form1Files : public ::testing::Test, protected Form1Rig {
protected:
    // Needs a start-up that ran to its end and a log not cleared since, as four entries are
    // skipped unseen. An empty result then means start-up sent the decoder nothing more, so no
    // clip was started.
    std::vector<std::string> writesAfterStart() {
        std::vector<std::string> w = decoder.writes();
        // Past DeviceStartUp, DeviceSetVolume=100, DeviceStartUp, VideoOutputDevice=50.
        return {w.begin() + 4, w.end()};
    }
};

} // namespace

TEST_F(Form1Files, FirstStartWithoutFileUsesDefaultsAndExitCreatesOnlyTheNineKeys) {
    start();
    const MainSettings s = form->settings().current();
    EXPECT_TRUE(s.RandomOn);
    EXPECT_FALSE(form->controls().imgRandom->isHidden());
    EXPECT_EQ(s.ChomboMs, 0);
    EXPECT_FALSE(s.SaveLoadOn);
    EXPECT_EQ(s.KeyBindings, decltype(s.KeyBindings){});
    EXPECT_FALSE(FileExists(defaultList()));

    form->close();
    // Compared as raw bytes: a new file gets CRLF line ends and no [Key] section, since no key
    // binding was set.
    EXPECT_EQ(ReadBytes(ini()), "[List]\r\nCHOMBO=0\r\nSAVELOAD=0\r\nREPEAT=0\r\nLISTPLAY=0\r\nRANDOM=1\r\n"
                                "[Pad]\r\nTYPE=0\r\n[Mute]\r\nID=0\r\n[Window]\r\nTOP=0\r\nLEFT=0\r\n");
    EXPECT_FALSE(FileExists(defaultList())); // SAVELOAD off: neither read nor written
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(Form1Files, StoredValuesTakeEffectAndGoBackAsTheWindowHoldsThem) {
    prog.write("Quorvel.ini", "; hand-edited\n[list]\nchombo = 0x10\nREPEAT=1\nLISTPLAY=0\nRANDOM=0\n"
                              "[Key]\nSTOP=42\n[Window]\nTOP=5000\nLEFT=5000\n");
    start();
    // The value is read as hexadecimal, 0x10 = 16, and goes back into the file in decimal.
    EXPECT_EQ(form->clipEnding().ChomboMs(), 16);
    EXPECT_FALSE(form->transport().ListRepeatOn()); // list repeat without list play is never kept
    EXPECT_TRUE(form->controls().imgRandom->isHidden());
    EXPECT_EQ(form->settings().current().KeyBindings[0], 42);
    const QSize desktop = QGuiApplication::primaryScreen()->size();
    // The stored 5000 lies off the desktop, so the 534 x 128 panel is placed against the bottom
    // right corner: on an 800 x 600 desktop at 266, 472.
    EXPECT_EQ(form->pos(), QPoint(desktop.width() - 534, desktop.height() - 128)); // pulled inside

    // Also makes the expected bytes independent of the desktop's size: x goes to LEFT and y to
    // TOP.
    form->move(120, 30); // the user moved it
    form->close();
    // The file is edited in place: the comment, the lower-case names, the spaces around "=" and
    // the bare LF line ends survive. SAVELOAD, which was absent, is added at the end of its own
    // section, and the absent sections [Pad] and [Mute] at the end of the file.
    EXPECT_EQ(ReadBytes(ini()),
              "; hand-edited\n[list]\nchombo = 16\nREPEAT=0\nLISTPLAY=0\nRANDOM=0\nSAVELOAD=0\n"
              "[Key]\nSTOP=42\n[Window]\nTOP=30\nLEFT=120\n[Pad]\nTYPE=0\n[Mute]\nID=0\n");
}

TEST_F(Form1Files, DefaultPlaylistComesBackWithoutCommandLineFilesAndNothingPlays) {
    prog.write("Quorvel.ini", "[List]\nSAVELOAD=1\n");
    // Mixes both kinds of line end with a name that is not MPEG and a blank line; only the two
    // clips may come through, .VOB in capitals included.
    prog.write("default.lst", "/c/one.mpg\r\n/c/notes.txt\r\n\r\n/c/two.VOB\n");
    start();
    EXPECT_EQ(form->playlist().paths(), (std::vector<std::string>{"/c/one.mpg", "/c/two.VOB"}));
    EXPECT_EQ(form->playlist().selected(), 0);
    EXPECT_TRUE(writesAfterStart().empty());
    EXPECT_FALSE(form->transport().IsPlaying());

    // The lone byte 0xE9 is not valid UTF-8, so a path converted to text on its way to the file
    // would come out changed.
    form->playlist().append(std::string("/c/caf\xe9.mpg"));
    form->close();
    EXPECT_EQ(ReadBytes(defaultList()), "/c/one.mpg\r\n/c/two.VOB\r\n/c/caf\xe9.mpg\r\n");
}

TEST_F(Form1Files, CommandLineFilesWinOverTheDefaultPlaylistAndReplaceItAtExit) {
    prog.write("Quorvel.ini", "[List]\nSAVELOAD=1\n");
    prog.write("default.lst", "/old/a.mpg\r\n");
    // The clip has to exist on disk, since missing command-line files are left out.
    const std::string clip = prog.write("clips/new.mpg", "x");
    start({clip});
    EXPECT_EQ(form->playlist().paths(), std::vector<std::string>{clip});
    EXPECT_TRUE(form->transport().IsPlaying());
    form->close();
    EXPECT_EQ(ReadBytes(defaultList()), clip + "\r\n");
}

TEST_F(Form1Files, MissingDefaultPlaylistIsReportedAndTheWindowStillWorks) {
    prog.write("Quorvel.ini", "[List]\nSAVELOAD=1\n");
    start();
    EXPECT_EQ(errors.shown,
              std::vector<std::string>{"ファイル " + defaultList() + " は開けません (no such file)."});
    EXPECT_TRUE(form->playlist().empty());
    // Queues the answer the add dialog will give, so the click below does not wait for a person.
    dialogs.openFiles.push_back({"/c/a.mpg"});
    form->controls().BtAdd->click();
    EXPECT_EQ(form->playlist().count(), 1);
}

TEST_F(Form1Files, UnwritableDefaultPlaylistDoesNotStopTheRestOfTheShutdown) {
    prog.write("Quorvel.ini", "[List]\nSAVELOAD=1\n");
    prog.write("default.lst", "/c/a.mpg\r\n");
    start();
    // Swapped only after start(), so that the list loads normally and the write at exit is the one
    // step that fails.
    std::filesystem::remove(defaultList());
    prog.mkdir("default.lst"); // a folder in its place cannot be replaced by a file
    decoder.clearLog();
    form->close();
    EXPECT_EQ(errors.shown, std::vector<std::string>{"ファイル " + defaultList() +
                                                     " を作成できません (not a regular file)."});
    EXPECT_EQ(decoder.writes(), std::vector<std::string>{"DeviceShutDown"});
    // The file held only SAVELOAD before, so finding TOP shows that the settings were still
    // written after the playlist failed.
    EXPECT_NE(ReadBytes(ini()).find("TOP=0"), std::string::npos);
}

TEST_F(Form1Files, RefusedSettingsWriteIsReportedAndTheCloseCompletes) {
    start();
    // Made after start(), so that start-up meets no settings file at all and only the write at
    // close runs into the folder.
    prog.mkdir("Quorvel.ini");
    form->close();
    EXPECT_EQ(errors.shown, std::vector<std::string>{ini() + " に書き込めません (not a regular file)."});
    EXPECT_TRUE(form->closed());
}

TEST_F(Form1Files, SaveAppendsTheExtensionAndAsksBeforeReplacing) {
    start();
    form->playlist().append(std::vector<std::string>{"/c/a.mpg", "/c/typed name"});
    const std::string list = prog.file("list");

    // Chosen without an extension: "list" is saved as "list.lst". No such file exists yet, so no
    // question is asked.
    dialogs.saveFile.push_back(list);
    form->controls().BtSave->click();
    EXPECT_EQ(ReadBytes(list + ".lst"), "/c/a.mpg\r\n/c/typed name\r\n");
    EXPECT_EQ(dialogs.questionsAsked, 0);
    EXPECT_EQ(dialogs.filtersShown.back(), "List file|*.lst;");

    form->playlist().append(std::string("/c/b.mpg"));
    dialogs.saveFile.push_back(list + ".lst");
    // The answer is no, so the file keeps its two lines although the playlist now holds three.
    dialogs.overwrite.push_back(false);
    form->controls().BtSave->click();
    EXPECT_EQ(ReadBytes(list + ".lst"), "/c/a.mpg\r\n/c/typed name\r\n");

    // An extension in capitals counts as present, so nothing is appended. The file is written
    // beforehand to make the question come up.
    dialogs.saveFile.push_back(list + ".LST");
    prog.write("list.LST", "old");
    dialogs.overwrite.push_back(true);
    form->controls().BtSave->click();
    // The count runs over the whole test: one question refused, one accepted.
    EXPECT_EQ(dialogs.questionsAsked, 2);
    EXPECT_EQ(ReadBytes(list + ".LST"), "/c/a.mpg\r\n/c/typed name\r\n/c/b.mpg\r\n");
}

TEST_F(Form1Files, LoadReplacesThePlaylistAndLeavesPlaybackAlone) {
    const std::string clip = prog.write("c/playing.mpg", "x");
    start({clip});
    decoder.clearLog();
    // The last line has no line end and must still be read as an entry.
    const std::string list = prog.write("other.lst", "/d/x.m2v\r\n/d/y.txt\r\n/d/z.mpv");
    dialogs.openFile.push_back(list);
    form->controls().BtLoad->click();
    EXPECT_EQ(form->playlist().paths(), (std::vector<std::string>{"/d/x.m2v", "/d/z.mpv"}));
    EXPECT_EQ(form->playlist().selected(), 0);
    EXPECT_TRUE(decoder.writes().empty());
    // The playing clip is no longer in the list, yet the transport keeps it as its current file.
    EXPECT_EQ(form->transport().CurrentFile(), clip);

    dialogs.openFile.push_back(prog.file("missing.lst"));
    form->controls().BtLoad->click();
    // A list that cannot be opened still empties the playlist; the two earlier entries do not
    // stay.
    EXPECT_TRUE(form->playlist().empty());
    EXPECT_EQ(errors.shown.back(), "ファイル " + prog.file("missing.lst") + " は開けません (no such file).");
}
