// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Rig.h"
#include "OptionBoxes.h"
#include "TForm2.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The panel with its options dialog made as the program makes it, shown, with the list focused.
struct OptionsRig : Form1Rig {
    TForm2* dialog = nullptr;

    explicit OptionsRig(const std::string& ini = {}) {
        if (!ini.empty())
            prog.write("Quorvel.ini", ini);
        start();
        dialog = &form->CreateForm2();
        form->show();
        form->controls().ListBox->setFocus();
    }
    const Form2Controls& c() const { return dialog->controls(); }
    bool random() const { return !form->controls().imgRandom->isHidden(); }
    // Clicks btOption; inside the dialog, runs the steps, then closes it unless they closed the program.
    void inDialog(const std::function<void()>& steps) {
        bool shown = false;
        QTimer::singleShot(0, dialog, [this, steps, &shown] {
            shown = QApplication::activeModalWidget() == dialog;
            steps();
            if (dialog->isVisible())
                dialog->close();
        });
        form->controls().btOption->click();
        EXPECT_TRUE(shown) << "btOption showed the dialog modally";
        EXPECT_FALSE(dialog->isVisible());
    }
};

struct EditCase {
    const char* name;
    std::function<void(const Form2Controls&)> edit;
    Qt::Key key;
    bool acts;
};

void PrintTo(const EditCase& e, std::ostream* os) {
    *os << e.name;
}

class OptionsInEffect : public ::testing::TestWithParam<EditCase> {};

// Closing the dialog makes the panel read the settings again: what was saved acts on the next key press,
// what was only shown does not.
TEST_P(OptionsInEffect, AfterTheDialogCloses) {
    const EditCase& e = GetParam();
    OptionsRig rig;
    const MainSettings before = rig.form->settings().current();
    ASSERT_TRUE(rig.random());

    rig.inDialog([&] { e.edit(rig.c()); });
    QTest::keyClick(rig.form->windowHandle(), e.key);

    EXPECT_EQ(rig.random(), !e.acts);
    if (!e.acts) {
        EXPECT_EQ(rig.form->settings().current(), before);
    }
    EXPECT_TRUE(rig.errors.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Edits, OptionsInEffect,
                         ::testing::Values(EditCase{"DefaultThenSave",
                                                    [](const Form2Controls& c) {
                                                        c.BtDefault->click();
                                                        c.BtSave->click();
                                                    },
                                                    Qt::Key_9, true},
                                           EditCase{"DefaultWithoutSave",
                                                    [](const Form2Controls& c) { c.BtDefault->click(); },
                                                    Qt::Key_9, false},
                                           EditCase{"TypedKeyThenSave",
                                                    [](const Form2Controls& c) {
                                                        QTest::keyClicks(c.cbKey[20]->lineEdit(), "b");
                                                        c.BtSave->click();
                                                    },
                                                    Qt::Key_B, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// A signal while the dialog is open closes it first, so the panel takes in what it saved and the exit
// writes that back, not the values it held before.
TEST(Options, SignalWhileTheDialogIsOpenKeepsWhatItSaved) {
    OptionsRig rig;
    rig.inDialog([&] {
        rig.c().BtDefault->click();
        rig.c().BtSave->click();
        rig.form->closeFromSignal();
    });
    EXPECT_TRUE(rig.form->closed());
    EXPECT_EQ(rig.form->settings().current().ChomboMs, 3000);
    const std::string ini = ReadBytes(rig.ini());
    EXPECT_NE(
        ini.find("[List]\r\nCHOMBO=3000\r\nSAVELOAD=1\r\nREPEAT=0\r\nLISTPLAY=0\r\nRANDOM=1\r\n[Pad]\r\n"),
        std::string::npos)
        << ini;
    EXPECT_NE(ini.find("[Mute]\r\nID=6\r\n"), std::string::npos) << ini;
    EXPECT_TRUE(rig.errors.shown.empty());
}

// The dialog shows what the file held when the program started, and its errors reach the panel's
// reporter.
TEST(Options, DialogReadsTheSettingsAtStartAndReportsThroughThePanel) {
    OptionsRig rig("[List]\nCHOMBO=1200\n[Key]\nRANDOM=42\n");
    EXPECT_EQ(rig.c().ListSpin->value(), 1200);
    EXPECT_EQ(rig.c().cbKey[20]->currentText(), "42");
    EXPECT_FALSE(rig.dialog->isVisible());

    std::filesystem::remove(rig.ini());
    rig.prog.mkdir("Quorvel.ini");
    rig.inDialog([&] { rig.c().BtSave->click(); });
    EXPECT_EQ(rig.errors.shown,
              std::vector<std::string>{rig.ini() + " に書き込めません (not a regular file)."});
}

// The program makes the dialog once the panel has been drawn; a click on btOption that comes first makes it
// then and shows it, and that dialog is the one kept.
TEST(Options, BtOptionBeforeTheDialogWasMadeMakesItAndShowsIt) {
    Form1Rig rig;
    rig.start();
    rig.form->show();
    QWidget* shown = nullptr;
    QTimer::singleShot(0, rig.form.get(), [&shown] {
        shown = QApplication::activeModalWidget();
        if (shown)
            shown->close();
    });
    rig.form->controls().btOption->click();
    ASSERT_NE(shown, nullptr) << "btOption showed no dialog";
    EXPECT_EQ(shown, &rig.form->CreateForm2());
}

} // namespace
