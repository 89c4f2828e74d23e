// SPDX-License-Identifier: GPL-3.0-or-later
#include "Doubles.h"
#include "IniFile.h"
#include "KeyTable.h"
#include "OptionBoxes.h"
#include "TForm2.h"
#include "TempDir.h"
#include "VirtualKey.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <set>

namespace {

// The real dialog, offscreen, on a settings file in a folder of its own; the main window's LoadIni is
// counted.
struct DialogRig {
    // Members are destroyed in reverse order, so the dialog goes first, while the reporter, the
    // counter and the folder it was given still exist.
    TempDir dir;
    CapturingReporter errors;
    int mainReads = 0;
    std::unique_ptr<TForm2> dialog;

    // The file has to be there before the dialog is built, because the constructor already fills
    // the controls from it. An empty string means no file at all, not an empty one.
    explicit DialogRig(const std::string& ini = {}) {
        if (!ini.empty())
            dir.write("Quorvel.ini", ini);
        // The callback holds this, so the rig has to stay at the address where it was built.
        dialog = std::make_unique<TForm2>(nullptr, errors, path(), [this] { ++mainReads; });
    }
    std::string path() const { return dir.file("Quorvel.ini"); }
    const Form2Controls& c() const { return dialog->controls(); }
    // Opens the file anew on each call, so the answer is what is on disk and not what the dialog
    // remembers.
    std::optional<std::int32_t> stored(std::string_view section, std::string_view key) const {
        return IniFile(path()).storedInteger(section, key);
    }
    // Shows the dialog modally, runs the steps inside it, then closes it by its close box.
    void whileShown(const std::function<void()>& steps) {
        // Queued before showModal(), because that call returns only after the dialog is closed;
        // the timer fires inside its event loop. With the dialog as context, the steps are dropped
        // if it is destroyed first.
        QTimer::singleShot(0, dialog.get(), [this, steps] {
            steps();
            dialog->close();
        });
        dialog->showModal();
    }
};

QString Checked(const QCheckBox* box) {
    return box->isChecked() ? "checked" : "unchecked";
}

// No choice is a negative number and gives an empty string, so the group is not asked for an item
// that does not exist.
QString ChosenLine(const MuteGroup* group) {
    const int line = group->choice();
    return line < 0 ? QString() : group->item(line)->text();
}

// What a user types into a box's text field.
void Type(QComboBox* box, const QString& text) {
    // Selecting the old text first makes the typed text replace it. The keys go to the line edit
    // as real key events, so the box reacts as it does to a user.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

// Two entries in List, 17 in Pad, one in Mute and 21 in Key make the forty-one. List has no
// REPEAT, LISTPLAY or RANDOM here: the dialog does not write those. Key values are key codes, so
// STOP=49 is the key "1" and F10M=123 is F12; pad values are row numbers in the list of actions.
const char* const FortyOneDefaults =
    "[List]\r\nCHOMBO=3000\r\nSAVELOAD=1\r\n"
    "[Pad]\r\nTYPE=0\r\nUP=4\r\nDOWN=5\r\nLEFT=11\r\nRIGHT=16\r\n"
    "BUTTON01=3\r\nBUTTON02=1\r\nBUTTON03=0\r\nBUTTON04=2\r\nBUTTON05=8\r\n"
    "BUTTON06=19\r\nBUTTON07=10\r\nBUTTON08=17\r\nBUTTON09=6\r\nBUTTON10=0\r\n"
    "BUTTON11=0\r\nBUTTON12=7\r\n"
    "[Mute]\r\nID=6\r\n"
    "[Key]\r\nSTOP=49\r\nPAUSE=50\r\nPLAY=51\r\nRW=52\r\nFF=53\r\nREPEAT=54\r\n"
    "MUTE=55\r\nR10M=112\r\nR5M=113\r\nR1M=114\r\nR10S=115\r\nR5S=116\r\n"
    "R1S=117\r\nF1S=118\r\nF5S=119\r\nF10S=120\r\nF1M=121\r\nF5M=122\r\n"
    "F10M=123\r\nLIST=56\r\nRANDOM=57\r\n";

} // namespace

TEST(OptionsDialog, WindowAndEveryControlWithItsCaption) {
    DialogRig rig;
    const TForm2& d = *rig.dialog;
    EXPECT_EQ(d.windowTitle(), "Quorvel Option");
    // Equal minimum and maximum sizes keep the user from resizing the window, which the fixed
    // positions below rely on.
    EXPECT_EQ(d.minimumSize(), QSize(608, 424));
    EXPECT_EQ(d.maximumSize(), QSize(608, 424));
    const Qt::WindowFlags flags = d.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // The three hints are tested as one mask, so the check fails if even one of them is set.
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(d.isVisible());

    const Form2Controls& c = rig.c();
    const struct {
        const QWidget* control;
        QString caption;
        QRect place;
    } framed[] = {
        {c.List, " List ", {4, 4, 169, 133}},         {c.rbMute, " Mute ", {4, 148, 169, 241}},
        {c.GroupBox1, " Key ", {180, 4, 425, 201}},   {c.GroupBox2, " Pad ", {180, 212, 425, 177}},
        {c.BtLoad, "Load", {368, 396, 73, 25}},       {c.BtSave, "Save", {448, 396, 73, 25}},
        {c.BtDefault, "Default", {528, 396, 73, 25}},
    };
    for (const auto& f : framed) {
        // Exactly one of the two casts succeeds for each row. The table may hold only group boxes
        // and push buttons, since for any other widget both pointers would be null.
        const auto* group = qobject_cast<const QGroupBox*>(f.control);
        const auto* button = qobject_cast<const QPushButton*>(f.control);
        EXPECT_EQ(group ? group->title() : button->text(), f.caption);
        EXPECT_EQ(f.control->geometry(), f.place) << f.caption.toStdString();
    }
    EXPECT_EQ(c.ListSpin->geometry(), QRect(88, 24, 65, 22));
    EXPECT_EQ(c.cbSaveLoad->text(), "SAVELOAD");
    EXPECT_EQ(c.cbSaveLoad->pos(), QPoint(16, 56));
    EXPECT_EQ(c.cbPadType->text(), "TYPE");
    EXPECT_EQ(c.cbPadType->pos(), QPoint(16, 136));
    EXPECT_EQ(c.cbPadType->parentWidget(), c.GroupBox2);

    // The labels in box order, and each box beside its label in the three columns of seven rows.
    const QStringList keyCaptions{"Stop",   "Pause",  "Play",  "RW",     "FF",     "Repeat",   "Mute",
                                  "RW 10M", "RW 5M",  "RM 1M", "RW 10S", "RW 5S",  "RW 1S",    "FF 1S",
                                  "FF 5S",  "FF 10S", "FF 1M", "FF 5M",  "FF 10M", "ListPlay", "Random"};
    const QStringList padCaptions{"UP",     "DOWN",   "LEFT",   "RIGHT",  "Btn 01", "Btn 02",
                                  "Btn 03", "Btn 04", "Btn 05", "Btn 06", "Btn 07", "Btn 08",
                                  "Btn 09", "Btn 10", "Btn 11", "Btn 12"};
    // The captions are collected in index order and compared as whole lists after the loops, which
    // proves the order as well as the texts.
    QStringList keyLabels, padLabels;
    std::set<std::pair<int, int>> places;
    // Applied to each label and box pair of both groups. Positions are relative to the parent, so
    // the parents are checked along with them.
    const auto check = [&](const QLabel* label, const QComboBox* box, const QGroupBox* group) {
        EXPECT_EQ(label->parentWidget(), group);
        EXPECT_EQ(box->parentWidget(), group);
        EXPECT_EQ(box->pos(), label->pos() + QPoint(48, 0)) << label->text().toStdString();
        EXPECT_EQ(box->width(), 73);
        // The columns lie 136 pixels apart: 16, 152 and 288.
        EXPECT_TRUE(label->x() == 16 || label->x() == 152 || label->x() == 288);
        // Rows are 24 pixels high and start at 24, so the y range up to 168 allows seven of them.
        // Three columns of seven give 21 places, exactly enough for the key boxes.
        EXPECT_EQ((label->y() - 24) % 24, 0);
        EXPECT_TRUE(label->y() >= 24 && label->y() <= 168);
        // One set serves both groups. The pad group's x is negated, so a pad label at (16, 24) is
        // stored as (-16, 24) and does not clash with the key label at (16, 24).
        EXPECT_TRUE(places.insert({group == c.GroupBox1 ? label->x() : -label->x(), label->y()}).second)
            << "two boxes in one place";
        EXPECT_TRUE(box->isEditable());
        // With the input method off, keystrokes reach the field directly and nothing is composed
        // in between.
        EXPECT_FALSE(box->lineEdit()->testAttribute(Qt::WA_InputMethodEnabled));
    };
    for (std::size_t k = 0; k < c.cbKey.size(); ++k) {
        keyLabels << c.keyLabels[k]->text();
        check(c.keyLabels[k], c.cbKey[k], c.GroupBox1);
    }
    for (std::size_t i = 0; i < c.cbPad.size(); ++i) {
        padLabels << c.padLabels[i]->text();
        check(c.padLabels[i], c.cbPad[i], c.GroupBox2);
    }
    EXPECT_EQ(keyLabels, keyCaptions);
    EXPECT_EQ(padLabels, padCaptions);
    // Key box NN binds action NN, in the rows and columns users know.
    EXPECT_EQ(c.cbKey[9]->pos(), QPoint(200, 72));   // "RM 1M"
    // The index does not simply run down the columns. Box 19 sits in the last row of the middle
    // column, although box 13 already starts the right one, so a layout computed from the index
    // alone would misplace it.
    EXPECT_EQ(c.cbKey[19]->pos(), QPoint(200, 168)); // "ListPlay"
    EXPECT_EQ(c.cbKey[13]->pos(), QPoint(336, 24));  // "FF 1S"
    // The four directions come first in the array, so "Btn 01" is element 4 and "Btn 07" is
    // element 10.
    EXPECT_EQ(c.cbPad[4]->pos(), QPoint(200, 24));   // "Btn 01"
    EXPECT_EQ(c.cbPad[10]->pos(), QPoint(336, 24));  // "Btn 07"

    // The lists: the key table's 117 names in every key box, the 22 action names in every pad box.
    for (const QComboBox* box : c.cbKey) {
        // ASSERT ends the test here if the count is wrong, because the row numbers below would
        // then mean nothing.
        ASSERT_EQ(box->count(), 117);
        EXPECT_EQ(box->itemText(0), "None");
        // The spelling counts: a typed name is matched against this text, so changing it changes
        // what users can type.
        EXPECT_EQ(box->itemText(74), "[10] Saparrotor");
        EXPECT_EQ(box->itemText(113), "\\");
        EXPECT_EQ(box->itemText(116), "_");
    }
    for (const QComboBox* box : c.cbPad) {
        ASSERT_EQ(box->count(), 22);
        // The row number is the stored action number: 0 is "None", 10 is "Rw 1m" and 21 is
        // "Random". Moving a row would change the meaning of existing settings files.
        EXPECT_EQ(box->itemText(0), "None");
        EXPECT_EQ(box->itemText(10), "Rw 1m");
        EXPECT_EQ(box->itemText(21), "Random");
    }
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << c.rbMute->item(i)->text();
    EXPECT_EQ(lines,
              (QStringList{"Volume Control", "UNDEFINED", "DIGITAL", "LINE", "MICROPHONE", "SYNTHESIZER",
                           "COMPACTDISC", "TELEPHONE", "PCSPEAKER", "WAVEOUT", "AUXILIARY", "ANALOG"}));
}

// No settings file: an empty dialog, then the defaults, and Save writes the forty-one entries in their order.
TEST(OptionsDialog, FirstStartWithoutFileThenDefaultAndSave) {
    DialogRig rig;
    const Form2Controls& c = rig.c();
    EXPECT_EQ(c.ListSpin->value(), 0);
    EXPECT_FALSE(c.cbSaveLoad->isChecked());
    EXPECT_FALSE(c.cbPadType->isChecked());
    EXPECT_EQ(c.rbMute->choice(), -1);
    for (const QComboBox* box : c.cbKey) {
        // An untouched box is empty with index -1. That is not the same as "None", which is row 0
        // and a choice of its own.
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(box->currentText(), "");
    }
    for (const QComboBox* box : c.cbPad)
        EXPECT_EQ(box->currentText(), "");

    c.BtDefault->click();
    EXPECT_FALSE(FileExists(rig.path())) << "Default touches no file";
    EXPECT_EQ(c.ListSpin->text(), "3000");
    EXPECT_EQ(ChosenLine(c.rbMute), "COMPACTDISC");
    // The names come from the default codes: STOP=49 shows "1", F10M=123 shows "F12", and the
    // pad's LEFT=11 shows "Rw 10s".
    EXPECT_EQ(c.cbKey[0]->currentText(), "1");
    EXPECT_EQ(c.cbKey[18]->currentText(), "F12");
    EXPECT_EQ(c.cbPad[2]->currentText(), "Rw 10s");

    c.BtSave->click();
    // A comparison of bytes also fixes the order of the entries and the CR LF line ends.
    EXPECT_EQ(ReadBytes(rig.path()), FortyOneDefaults);
    EXPECT_TRUE(rig.errors.shown.empty());
    EXPECT_EQ(rig.mainReads, 0) << "Save alone is no close";
}

// A box with nothing chosen saves as no key (0) or no action (-1), and the save goes through to the end.
TEST(OptionsDialog, SaveWithEmptyBoxesWritesEveryEntry) {
    // PLAY=80 is the one value present, so it has to come through the save unchanged while the
    // other boxes are empty.
    DialogRig rig("; mine\r\n[Key]\r\nPLAY=80\r\n");
    rig.c().BtSave->click();
    EXPECT_TRUE(rig.errors.shown.empty());
    // PLAY keeps its place at the top of its section, the other keys follow it, and the sections
    // the file lacked come after. The order therefore differs from that of a newly created file.
    EXPECT_EQ(
        ReadBytes(rig.path()),
        "; mine\r\n[Key]\r\nPLAY=80\r\nSTOP=0\r\nPAUSE=0\r\nRW=0\r\nFF=0\r\nREPEAT=0\r\nMUTE=0\r\nR10M=0\r\n"
        "R5M=0\r\nR1M=0\r\nR10S=0\r\nR5S=0\r\nR1S=0\r\nF1S=0\r\nF5S=0\r\nF10S=0\r\nF1M=0\r\nF5M=0\r\n"
        "F10M=0\r\nLIST=0\r\nRANDOM=0\r\n"
        "[List]\r\nCHOMBO=0\r\nSAVELOAD=0\r\n"
        "[Pad]\r\nTYPE=0\r\nUP=-1\r\nDOWN=-1\r\nLEFT=-1\r\nRIGHT=-1\r\nBUTTON01=-1\r\nBUTTON02=-1\r\n"
        "BUTTON03=-1\r\nBUTTON04=-1\r\nBUTTON05=-1\r\nBUTTON06=-1\r\nBUTTON07=-1\r\nBUTTON08=-1\r\n"
        "BUTTON09=-1\r\nBUTTON10=-1\r\nBUTTON11=-1\r\nBUTTON12=-1\r\n"
        "[Mute]\r\nID=-1\r\n");
}

// One case: the text stored in the file, what the control must show for it, and the number Save
// must write back.
struct RoundTrip {
    const char* name;
    const char* section;
    const char* key;
    const char* stored;
    // A plain function pointer, so a row of the table can name one of the reader functions below.
    QString (*shown)(const Form2Controls&);
    QString expectShown;
    std::int32_t expectSaved;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the
// struct's bytes. It has to stay in the same namespace as RoundTrip.
void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.name;
}

QString Spin(const Form2Controls& c) {
    return c.ListSpin->text();
}
QString SaveLoad(const Form2Controls& c) {
    return Checked(c.cbSaveLoad);
}
QString PadType(const Form2Controls& c) {
    return Checked(c.cbPadType);
}
QString Mute(const Form2Controls& c) {
    return ChosenLine(c.rbMute);
}
QString Stop(const Form2Controls& c) {
    return c.cbKey[0]->currentText();
}
// F10M is the nineteenth key binding, hence index 18.
QString F10M(const Form2Controls& c) {
    return c.cbKey[18]->currentText();
}
QString Up(const Form2Controls& c) {
    return c.cbPad[0]->currentText();
}
// Four directions precede the twelve buttons, so BUTTON12 is element 15.
QString Button12(const Form2Controls& c) {
    return c.cbPad[15]->currentText();
}

class OptionsRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// A stored value, what its control shows, and what Save writes back.
TEST_P(OptionsRoundTrip, StoredShownSaved) {
    const RoundTrip& r = GetParam();
    // The file holds just the one key under test, so the other controls start empty.
    DialogRig rig(std::string("[") + r.section + "]\n" + r.key + "=" + r.stored + "\n");
    EXPECT_EQ(r.shown(rig.c()), r.expectShown);
    rig.c().BtSave->click();
    // storedInteger() gives an optional, so a key that Save left out fails the comparison instead
    // of passing as 0.
    EXPECT_EQ(rig.stored(r.section, r.key), r.expectSaved);
    EXPECT_TRUE(rig.errors.shown.empty());
}

// Numbers out of range are pulled to the nearest limit: CHOMBO 20000 becomes 10000, and Mute 15
// becomes 11. A pad action outside the table becomes no choice, so 30 is saved as -1. A key code
// outside the table is kept: STOP=5 shows "5" and is saved as 5, not as 53, the code of the key
// named "5". GoogleTest builds test names from the first column, so those must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsRoundTrip,
    ::testing::Values(RoundTrip{"Chombo250", "List", "CHOMBO", "250", Spin, "250", 250},
                      RoundTrip{"ChomboAboveTheRangeShowsItsTop", "List", "CHOMBO", "20000", Spin, "10000",
                                10000},
                      RoundTrip{"ChomboBelowTheRangeShowsItsBottom", "List", "CHOMBO", "-5", Spin, "0", 0},
                      RoundTrip{"SaveLoadAnyNonZeroIsOn", "List", "SAVELOAD", "2", SaveLoad, "checked", 1},
                      RoundTrip{"PadType", "Pad", "TYPE", "1", PadType, "checked", 1},
                      RoundTrip{"MuteLine", "Mute", "ID", "6", Mute, "COMPACTDISC", 6},
                      RoundTrip{"MuteAboveElevenIsAnalog", "Mute", "ID", "15", Mute, "ANALOG", 11},
                      RoundTrip{"MuteMinusOneIsNone", "Mute", "ID", "-1", Mute, "", -1},
                      RoundTrip{"MuteBelowMinusOneIsNone", "Mute", "ID", "-5", Mute, "", -1},
                      RoundTrip{"KeyInTheTable", "Key", "F10M", "0x7B", F10M, "F12", 123},
                      RoundTrip{"KeyNone", "Key", "STOP", "0", Stop, "None", 0},
                      RoundTrip{"KeyNotInTheTableShowsItsCode", "Key", "STOP", "42", Stop, "42", 42},
                      RoundTrip{"KeyNotInTheTableLikeADigitsName", "Key", "STOP", "5", Stop, "5", 5},
                      RoundTrip{"KeyNoIntegerIsAbsent", "Key", "STOP", "abc", Stop, "", 0},
                      RoundTrip{"PadBinding", "Pad", "BUTTON12", "21", Button12, "Random", 21},
                      RoundTrip{"PadBindingNone", "Pad", "BUTTON12", "0", Button12, "None", 0},
                      RoundTrip{"PadBindingOutsideTheTableIsNoChoice", "Pad", "UP", "30", Up, "", -1},
                      RoundTrip{"PadBindingBelowTheTableIsNoChoice", "Pad", "UP", "-7", Up, "", -1}),
    [](const auto& param) { return std::string(param.param.name); });

// "Load" after edits: what the file holds comes back, what it lacks keeps the edit.
TEST(OptionsDialog, LoadTakesWhatTheFileHoldsAndKeepsTheRest) {
    DialogRig rig("[List]\nCHOMBO=500\n[Key]\nSTOP=49\n[Pad]\nUP=3\n");
    const Form2Controls& c = rig.c();
    // One step is 100, so the 500 from the file becomes 600.
    c.ListSpin->stepUp();
    Type(c.cbKey[0], "Z");
    Type(c.cbKey[2], "f1");
    Type(c.cbKey[3], "no such key");
    Type(c.cbPad[0], "ff");
    // Neither the mute line nor SAVELOAD is in the file, so both edits must survive the load.
    c.rbMute->item(3)->click();
    c.cbSaveLoad->click();
    // Makes sure the edit took effect; otherwise finding 500 after the load would prove nothing.
    ASSERT_EQ(c.ListSpin->value(), 600);

    c.BtLoad->click();
    EXPECT_EQ(c.ListSpin->value(), 500);
    EXPECT_EQ(c.cbKey[0]->currentText(), "1");
    // UP=3 in the file replaces the typed "ff" with row 3.
    EXPECT_EQ(c.cbPad[0]->currentText(), "Play");
    // The text also stays in lower case, as it was typed: loading does not touch a box whose key
    // is missing.
    EXPECT_EQ(c.cbKey[2]->currentText(), "f1") << "PLAY is not in the file";
    EXPECT_EQ(c.cbKey[3]->currentText(), "no such key");
    EXPECT_EQ(ChosenLine(c.rbMute), "LINE");
    EXPECT_TRUE(c.cbSaveLoad->isChecked());
    // "Load" concerns the dialog alone; the main window rereads its settings on a close.
    EXPECT_EQ(rig.mainReads, 0);
}

// What a box shows is what it holds: a typed name is its row whatever its case, anything else no choice.
// A code kept from the file stays only until the user changes the box.
TEST(OptionsDialog, TypedAndPickedTextIsSavedByName) {
    // Code 5 is not in the key table, so both boxes show the bare number. STOP is then changed and
    // PAUSE is left alone, to tell the two cases apart.
    DialogRig rig("[Key]\nSTOP=5\nPAUSE=5\n");
    const Form2Controls& c = rig.c();
    ASSERT_EQ(c.cbKey[0]->currentText(), "5");
    // The text is "5" before and after, and only the index changes. The save must notice that and
    // write the row's code 53 instead of the kept 5.
    c.cbKey[0]->setCurrentIndex(c.cbKey[0]->findText("5")); // the row named "5", picked from the list
    Type(c.cbKey[2], "[10] saparrotor");
    // Blanks around a name are ignored, so this is the Q key, code 81.
    Type(c.cbKey[3], " q ");
    // Starting with a known name is not enough: "F1x" matches no row and is saved as 0. "Rw 1x" in
    // the pad box below is likewise no action and is saved as -1.
    Type(c.cbKey[4], "F1x");
    Type(c.cbPad[0], "rW 10S");
    Type(c.cbPad[1], "Rw 1x");
    c.BtSave->click();

    const struct {
        const char* section;
        const char* key;
        std::int32_t saved;
    } expected[] = {
        {"Key", "STOP", 53}, {"Key", "PAUSE", 5}, {"Key", "PLAY", 108}, {"Key", "RW", 81},
        {"Key", "FF", 0},    {"Pad", "UP", 11},   {"Pad", "DOWN", -1},
    };
    for (const auto& e : expected)
        EXPECT_EQ(rig.stored(e.section, e.key), e.saved) << e.key;
}

// Enter after typing a name takes the row it names; no button answers it, so nothing is loaded, saved or
// replaced by the defaults behind the user's back.
TEST(OptionsDialog, EnterInABoxPressesNoButton) {
    // These values differ from the defaults (3000 for CHOMBO), so pressing "Default" by accident
    // would be visible.
    const std::string stored = "[List]\nCHOMBO=700\n[Key]\nSTOP=49\n";
    DialogRig rig(stored);
    // show() returns at once, unlike showModal(), so the test can send keys itself.
    rig.dialog->show();
    QComboBox* box = rig.c().cbKey[0];
    box->setFocus();
    Type(box, "f2");
    // A QDialog normally answers Enter by pressing its default button. The box has to take the key
    // first.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "F2");
    // The index shows that the row was really chosen and not just its text put into the field.
    EXPECT_EQ(box->currentIndex(), box->findText("F2"));
    // 700 rules out "Default". "Load" is ruled out by the box, which would show "1" again for
    // STOP=49, and "Save" by the unchanged bytes of the file.
    EXPECT_EQ(rig.c().ListSpin->value(), 700);
    EXPECT_EQ(ReadBytes(rig.path()), stored);
    EXPECT_TRUE(rig.dialog->isVisible());
}

// The margin is stepped by 100 with the arrows or Up and Down, never typed, within 0..10000.
TEST(OptionsDialog, MarginIsSteppedNotTyped) {
    DialogRig rig("[List]\nCHOMBO=250\n");
    QSpinBox* spin = rig.c().ListSpin;
    QTest::keyClick(spin, Qt::Key_Up);
    // Steps count from the current value and do not round to hundreds: 250 becomes 350, and two
    // steps down make 150.
    EXPECT_EQ(spin->value(), 350);
    QTest::keyClick(spin, Qt::Key_Down);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 150);
    // Neither the digit nor the Backspace may alter the text.
    QTest::keyClicks(spin, "9");
    QTest::keyClick(spin, Qt::Key_Backspace);
    EXPECT_EQ(spin->value(), 150);
    EXPECT_EQ(spin->text(), "150");
    spin->setValue(9950);
    QTest::keyClick(spin, Qt::Key_Up);
    // 9950 plus 100 would be 10050, so the step stops at the upper limit.
    EXPECT_EQ(spin->value(), 10000);
}

TEST(OptionsDialog, RefusedWriteIsReportedOnceAndTheDialogStaysAsItWas) {
    DialogRig rig;
    rig.dir.mkdir("Quorvel.ini"); // a folder in its place cannot be replaced by a file
    rig.dialog->show();
    rig.c().BtDefault->click();
    // Taken after "Default", so the comparison covers filled controls and not empty ones.
    const OptionValues before = rig.dialog->values();
    rig.c().BtSave->click();
    // Comparing the whole list proves that there was one message and no second one.
    EXPECT_EQ(rig.errors.shown,
              std::vector<std::string>{rig.path() + " に書き込めません (not a regular file)."});
    EXPECT_TRUE(rig.dialog->isVisible());
    EXPECT_EQ(rig.dialog->values(), before);
    // The failed save must not have removed or replaced what stood at the path.
    EXPECT_TRUE(std::filesystem::is_directory(rig.path()));
}

// Each showing is modal at the centre of the desktop and shows what the last one left; the file is read
// again only by "Load". Every close, by the close box or by Escape, runs the main window's LoadIni.
TEST(OptionsDialog, ShowingsKeepTheControlsAndEveryCloseRereadsTheMainWindow) {
    DialogRig rig("[List]\nCHOMBO=700\n");
    // Filled in while the dialog is up and checked after it has closed, because the modal state
    // ends with the close.
    QRect place;
    bool modal = false;
    rig.whileShown([&] {
        place = rig.dialog->frameGeometry();
        modal = QApplication::activeModalWidget() == rig.dialog.get();
        // Leaves 600 in the control, a value found neither in the first file nor in the second.
        rig.c().ListSpin->stepDown();
    });
    EXPECT_TRUE(modal);
    EXPECT_EQ(place.center(), QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_EQ(rig.mainReads, 1);

    // The file changes between the two showings. If showing the dialog read it again, 4000 would
    // appear instead of the 600 left behind.
    rig.dir.write("Quorvel.ini", "[List]\nCHOMBO=4000\n");
    int shownThen = 0;
    // whileShown() is not used here because it ends with close(), and this showing has to end by
    // Escape.
    QTimer::singleShot(0, rig.dialog.get(), [&] {
        shownThen = rig.c().ListSpin->value();
        QTest::keyClick(rig.dialog.get(), Qt::Key_Escape);
    });
    rig.dialog->showModal();
    EXPECT_EQ(shownThen, 600);
    EXPECT_EQ(rig.mainReads, 2);
    EXPECT_FALSE(rig.dialog->isVisible());
}

// Every key the dialog offers is one the panel recognises when it is pressed.
TEST(OptionsDialog, EveryOfferedKeyCanBePressed) {
    // Collects the codes that key presses can produce, then looks up each code the table offers.
    std::set<std::int32_t> pressable;
    // Qt numbers printable Latin-1 keys below 0x100 and special keys such as Escape and F1 from
    // 0x01000000 up.
    const std::pair<int, int> keyRuns[] = {
        {0x20, 0xff}, {0x01000000, 0x010000ff}, {0x01010000, 0x010100ff}, {0x01020000, 0x010200ff}};
    for (const auto& [first, last] : keyRuns)
        for (int key = first; key <= last; ++key)
            for (const auto modifiers : {Qt::NoModifier, Qt::KeypadModifier}) {
                // Qt uses the same key number for a digit on the main block and on the keypad; the
                // modifier alone tells them apart, so both forms are tried.
                const QKeyEvent press(QEvent::KeyPress, key, modifiers);
                pressable.insert(VirtualKeyCode(press, false));
            }
    // Code 0 stands for no key, so there is nothing to press for it.
    for (const KeyRow& row : KeyTable)
        if (row.code != 0) {
            EXPECT_TRUE(pressable.count(row.code)) << row.name;
        }
}
