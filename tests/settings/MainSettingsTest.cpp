// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainSettings.h"
#include "SettingsFilePath.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace {

// Checks how settings travel between an ini file and a MainSettings object, and how the file's
// path follows from the executable's. LoadIni fills the object from an IniFile and SaveIni writes
// it back, with the window's place passed in separately. The tests compare whole objects or the
// file's raw bytes, so a field or line that changed when it should not have shows up too. Tests
// that touch a file use a TempDir of their own, so they share nothing.
const std::string NineKeysCrLf = "[List]\r\nCHOMBO=0\r\nSAVELOAD=0\r\nREPEAT=0\r\nLISTPLAY=0\r\nRANDOM=1\r\n"
                                 "[Pad]\r\nTYPE=0\r\n"
                                 "[Mute]\r\nID=0\r\n"
                                 "[Window]\r\nTOP=120\r\nLEFT=-8\r\n";

TEST(MainSettings, FirstStartWithoutFileThenSaveCreatesTheNineKeys) {
    const TempDir dir;
    const std::string path = dir.file("Quorvel.ini");
    MainSettings settings;
    EXPECT_TRUE(settings.RandomOn);

    IniFile ini(path);
    LoadIni(ini, settings);
    // No file exists yet, so loading must leave each field at its default.
    EXPECT_EQ(settings, MainSettings{});

    // The window has moved since start-up: its place now is what gets stored, not SavedTop/SavedLeft.
    SaveIni(ini, settings, 120, -8);
    // A new file gets CR LF line ends, and the key and pad bindings are not part of this save.
    EXPECT_EQ(ReadBytes(path), NineKeysCrLf);
}

// Every key with a value of its own, so that a key read into the wrong field, or a name shared by two
// sections (REPEAT, RANDOM, LEFT) read from the wrong one, shows.
const std::string AllKeys = "[List]\nCHOMBO=3000\nSAVELOAD=1\nREPEAT=1\nLISTPLAY=0\nRANDOM=0\n"
                            "[Pad]\nTYPE=2\nUP=1\nDOWN=2\nLEFT=3\nRIGHT=4\n"
                            "BUTTON01=5\nBUTTON02=6\nBUTTON03=7\nBUTTON04=8\nBUTTON05=9\nBUTTON06=10\n"
                            "BUTTON07=11\nBUTTON08=12\nBUTTON09=13\nBUTTON10=14\nBUTTON11=15\nBUTTON12=16\n"
                            "[Mute]\nID=-1\n"
                            "[Window]\nTOP=120\nLEFT=-8\n"
                            "[Key]\nSTOP=101\nPAUSE=102\nPLAY=103\nRW=104\nFF=105\nREPEAT=106\nMUTE=107\n"
                            "R10M=108\nR5M=109\nR1M=110\nR10S=111\nR5S=112\nR1S=113\nF1S=114\nF5S=115\n"
                            "F10S=116\nF1M=117\nF5M=118\nF10M=119\nLIST=120\nRANDOM=121\n";

TEST(MainSettings, LoadIniReadsEveryKeyAsStored) {
    const TempDir dir;
    MainSettings settings;
    LoadIni(IniFile(dir.write("Quorvel.ini", AllKeys)), settings);

    MainSettings expected;
    expected.ChomboMs = 3000;
    expected.SaveLoadOn = true;
    expected.ListRepeatOn = true; // kept although list play is off: the window derives the mode
    expected.ListPlayOn = false;
    expected.RandomOn = false;
    // The file holds TYPE=2: any value but 0 counts as on.
    expected.PadTypeOn = true;
    expected.MuteLineIndex = -1;
    expected.SavedTop = 120;
    expected.SavedLeft = -8;
    // The 21 values follow the array's order: STOP=101 is element 0 and RANDOM=121 is element 20.
    std::iota(expected.KeyBindings.begin(), expected.KeyBindings.end(), 101);
    std::iota(expected.PadBindings.begin(), expected.PadBindings.end(), 1);
    EXPECT_EQ(settings, expected);
}

TEST(MainSettings, LoadIniKeepsWhatTheFileLacks) {
    const TempDir dir;
    MainSettings settings;
    LoadIni(IniFile(dir.write("Quorvel.ini", AllKeys)), settings);
    MainSettings expected = settings;
    expected.KeyBindings[0] = 42;

    // CHOMBO=abc and the empty RANDOM are no integers and count as missing. ChomboMs stays 3000
    // and RandomOn stays false; its default is true, so a fall back to defaults would show here.
    LoadIni(IniFile(dir.write("Quorvel.ini", "[List]\nCHOMBO=abc\nRANDOM=\n[Key]\nSTOP=42\n")), settings);
    EXPECT_EQ(settings, expected);
}

TEST(MainSettings, HexValueIsWrittenBackInDecimal) {
    const TempDir dir;
    const std::string path = dir.write("Quorvel.ini", "; mine\n[List]\nCHOMBO=0x10\n");
    IniFile ini(path);
    MainSettings settings;
    LoadIni(ini, settings);
    EXPECT_EQ(settings.ChomboMs, 16);

    SaveIni(ini, settings, 0, 0);
    // Saving edits the file in place: the comment line and the LF line ends survive, CHOMBO keeps
    // its line, and the missing keys are added.
    EXPECT_EQ(ReadBytes(path), "; mine\n[List]\nCHOMBO=16\nSAVELOAD=0\nREPEAT=0\nLISTPLAY=0\nRANDOM=1\n"
                               "[Pad]\nTYPE=0\n[Mute]\nID=0\n[Window]\nTOP=0\nLEFT=0\n");
}

TEST(MainSettings, RefusedSaveThrowsWithThePath) {
    const TempDir dir;
    // The folder "missing" is not created, so the write has nowhere to go.
    const std::string path = dir.file("missing/Quorvel.ini");
    IniFile ini(path);
    try {
        SaveIni(ini, MainSettings{}, 0, 0);
        ADD_FAILURE() << "save succeeded";
    } catch (const SettingsWriteError& error) {
        EXPECT_STREQ(error.what(), (path + " に書き込めません (no such folder)").c_str());
    }
    EXPECT_FALSE(FileExists(path));
}

TEST(SettingsFilePath, ReplacesOrAddsTheExtension) {
    // Only a dot in the last path part starts an extension, so "q.d" is left alone, and of two
    // dots the last one counts. A trailing dot is an empty extension and is replaced as well.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/q/Quorvel", "/opt/q/Quorvel.ini"},     {"/opt/q/Quorvel.bin", "/opt/q/Quorvel.ini"},
        {"/opt/q.d/Quorvel", "/opt/q.d/Quorvel.ini"}, {"/opt/q/player.v2.bin", "/opt/q/player.v2.ini"},
        {"/opt/q/Quorvel.", "/opt/q/Quorvel.ini"},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(SettingsFilePath(executable), expected) << executable;
}

} // namespace
