// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Rig.h"

#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The rectangle is relative to the widget's parent, so a child of Panel1 is measured from the
// panel's corner and not from the window's.
QRect place(const QWidget* w) {
    return w->geometry();
}

} // namespace

TEST(Form1, StartUpBringsTheDecoderUpTwiceThenSwitchesToTheTelevision) {
    StartedRig rig;
    // writes() leaves out the queries, such as the volume read that comes before
    // DeviceSetVolume=100. The order matters: the output device is chosen only after the second
    // start-up.
    EXPECT_EQ(rig.decoder.writes(), (std::vector<std::string>{"DeviceStartUp", "DeviceSetVolume=100",
                                                              "DeviceStartUp", "VideoOutputDevice=50"}));
    EXPECT_TRUE(rig.errors.shown.empty());
}

TEST(Form1, ClosingShutsTheDecoderDownOnce) {
    StartedRig rig;
    rig.decoder.clearLog();
    rig.form->close();
    // A second close of a closed window must not reach the decoder again, hence the single entry
    // expected below.
    rig.form->close();
    EXPECT_EQ(rig.decoder.writes(), std::vector<std::string>{"DeviceShutDown"});
    EXPECT_TRUE(rig.form->closed());
}

TEST(Form1, ErrorInStartUpIsReportedSkipsTheRestAndTheWindowStillWorks) {
    DecoderDouble decoder;
    // Set before the form is built, because start-up runs inside its constructor.
    decoder.failing.insert("AutoRepeat");
    ScriptedDialogs dialogs;
    ScriptedRandom random;
    CapturingReporter errors;
    auto mixer = std::make_shared<MixerDouble>();
    SignalAwareReporter reporter(errors);
    TempDir dir;
    const std::string clip = dir.write("a.mpg", "x");
    // The form works on the very objects declared above, so it is declared last and destroyed
    // first. The clip is passed as a command-line file to show below that it is not taken.
    TForm1 form(
        {decoder, dialogs, random, reporter, mixer, dir.path() + "/", dir.file("Quorvel.ini"), {clip}, "/"});

    EXPECT_EQ(errors.shown, std::vector<std::string>{"AutoRepeat failed."});
    // No second start-up, no TV.
    EXPECT_EQ(decoder.writes(), (std::vector<std::string>{"DeviceStartUp", "DeviceSetVolume=100"}));
    EXPECT_TRUE(form.playlist().empty()); // command line not taken

    // The same clip now enters through the add dialog, which shows that the buttons are connected
    // although start-up broke off.
    dialogs.openFiles.push_back({clip});
    form.controls().BtAdd->click();
    EXPECT_EQ(form.playlist().paths(), std::vector<std::string>{clip});
}

TEST(Form1, SignalCloseReportsOnStandardErrorNotInABox) {
    StartedRig rig;
    rig.decoder.failing.insert("DeviceShutDown");
    // Capturing has to begin before the close, as the message is written during it.
    testing::internal::CaptureStderr();
    rig.form->closeFromSignal();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(rig.errors.shown.empty());
    // Searches for the message instead of comparing the whole text, so other output on standard
    // error does not matter.
    EXPECT_NE(err.find("DeviceShutDown failed."), std::string::npos) << err;
}

TEST(Form1, CommandLineMpegFilesEnterThePlaylistInOrder) {
    TempDir dir;
    dir.write("b.mpg", "x");
    dir.write("notes.txt", "x");
    dir.write("caf\xe9.VOB", "x");
    // Relative names are resolved against the folder given as second argument. notes.txt drops out
    // by its extension and missing.mpg because it does not exist; the byte 0xE9 passes unchanged.
    StartedRig rig({"b.mpg", "notes.txt", "missing.mpg", "caf\xe9.VOB"}, dir.path());
    EXPECT_EQ(rig.paths(), (std::vector<std::string>{dir.file("b.mpg"), dir.file("caf\xe9.VOB")}));
}

TEST(Form1, PanelHasItsCaptionSizeAndControlsInPlace) {
    StartedRig rig;
    const Form1Controls& c = rig.form->controls();
    EXPECT_EQ(rig.form->windowTitle(), "Quorvel");
    EXPECT_EQ(rig.form->size(), QSize(534, 128));
    // Equal minimum and maximum sizes are what keep the user from resizing the panel.
    EXPECT_EQ(rig.form->minimumSize(), rig.form->maximumSize());
    EXPECT_FALSE(rig.form->windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Placed {
        QWidget* w;
        QRect r;
    };
    const Placed table[] = {
        {c.Panel1, {4, 1, 272, 64}},         {c.lTime, {32, 22, 205, 21}},    {c.imgPlay, {8, 24, 16, 16}},
        {c.imgListRepeat, {24, 44, 32, 16}}, {c.imgRandom, {80, 44, 16, 16}}, {c.imgVol, {208, 44, 58, 16}},
        {c.imgVolume, {212, 48, 50, 8}},     {c.BtStop, {4, 72, 25, 25}},     {c.BtFF, {108, 72, 25, 25}},
        {c.btOption, {220, 72, 25, 25}},     {c.BtMute, {252, 72, 25, 25}},   {c.SeekBar, {0, 100, 500, 25}},
        {c.Volume, {278, 0, 17, 100}},       {c.ListBox, {295, 0, 199, 95}},  {c.BtAdd, {500, 0, 32, 16}},
        {c.BtDown, {500, 72, 32, 16}},       {c.BtLoad, {500, 112, 32, 16}},  {c.Panel2, {496, 48, 38, 8}},
    };
    // The rows carry no names, so a failure prints the widget's class and its expected corner to
    // identify the row.
    for (const auto& p : table)
        EXPECT_EQ(place(p.w), p.r) << p.w->metaObject()->className() << " at " << p.r.x() << "," << p.r.y();

    EXPECT_EQ(c.lTime->text(), "00:00:00/00:00:00");
    EXPECT_EQ(c.lFileName->text(), "Quorvel");
    EXPECT_EQ(c.lTime->font().pixelSize(), 21);
    EXPECT_TRUE(c.lTime->font().bold());
    EXPECT_EQ(c.lTime->palette().color(QPalette::WindowText), QColor(64, 96, 128));
    EXPECT_EQ(c.Panel1->palette().color(QPalette::Window), QColor(0, 0, 80));
    // Nothing is loaded yet, so there is nothing to seek in.
    EXPECT_FALSE(c.SeekBar->isEnabled());
    EXPECT_EQ(c.SeekBar->maximum(), 300);
    EXPECT_EQ(c.SeekBar->tickInterval(), 30);
    EXPECT_EQ(c.Volume->maximum(), 100);
    EXPECT_EQ(c.Volume->pageStep(), 10);
    const std::pair<QPushButton*, const char*> captions[] = {
        {c.BtAdd, "ADD"},   {c.BtDel, "DEL"},   {c.BtCls, "CLS"},  {c.BtUp, "UP"},
        {c.BtDown, "DOWN"}, {c.BtSave, "Save"}, {c.BtLoad, "Load"}};
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), caption);
    for (QPushButton* b : {c.BtStop, c.BtPause, c.BtPlay, c.BtRW, c.BtFF, c.BtRepeat, c.btListPlay,
                           c.btRandom, c.btOption, c.BtMute}) {
        // These buttons are checked for an icon and a tool tip, not for a caption as the text
        // buttons above are.
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
    // isVisibleTo() asks whether the label would show if Panel1 did, so the result does not depend
    // on the window being on screen. Of the three state labels only the stop sign may show at
    // start.
    EXPECT_TRUE(c.imgStop->isVisibleTo(c.Panel1));
    EXPECT_FALSE(c.imgPlay->isVisibleTo(c.Panel1));
    EXPECT_FALSE(c.imgPause->isVisibleTo(c.Panel1));
}

TEST(Form1, TabOrderRunsAlongTheButtonRowThenSlidersListAndTextButtons) {
    StartedRig rig;
    const Form1Controls& c = rig.form->controls();
    const std::vector<QWidget*> expected = {c.BtStop,   c.BtPause,    c.BtPlay,   c.BtRW,     c.BtFF,
                                            c.BtRepeat, c.btListPlay, c.btRandom, c.btOption, c.BtMute,
                                            c.Volume,   c.SeekBar,    c.ListBox,  c.BtAdd,    c.BtDel,
                                            c.BtCls,    c.BtUp,       c.BtDown,   c.BtSave,   c.BtLoad};
    // Qt's focus chain also holds widgets that Tab passes over, such as labels, so those without
    // the TabFocus bit are skipped. The step comes before the test, or the function would return
    // the widget it was given. The chain is a ring, so the loop ends as long as the ring holds one
    // tab stop.
    auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Checks each neighbouring pair separately, so a failure names the one stop after which the
    // order breaks.
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_EQ(nextTabStop(expected[i - 1]), expected[i]) << "after tab stop " << i - 1;
}

TEST(Form1, AddDialogTakesChosenFilesUncheckedButNeverGrowsPastOneHundred) {
    StartedRig rig;
    std::vector<std::string> many;
    // The names end in .txt on purpose: what the user picks in the dialog is taken without a look
    // at its extension.
    for (int i = 0; i < 120; ++i)
        many.push_back("/clips/" + std::to_string(i) + ".txt");
    rig.dialogs.openFiles.push_back({"/clips/typed name"});
    rig.dialogs.openFiles.push_back(many);
    rig.form->controls().BtAdd->click();
    rig.form->controls().BtAdd->click();
    // Each click uses up one queued answer; the third finds the queue empty, which counts as a
    // cancelled dialog.
    rig.form->controls().BtAdd->click(); // cancelled: nothing changes

    ASSERT_EQ(rig.form->playlist().count(), 100);
    EXPECT_EQ(rig.paths().front(), "/clips/typed name");
    // One file came from the first dialog, so 99 of the 120 still fit: numbers 0 to 98.
    EXPECT_EQ(rig.paths().back(), "/clips/98.txt");
    EXPECT_EQ(rig.form->playlist().selected(), 0);
    EXPECT_EQ(rig.dialogs.filtersShown.front(),
              "MPEG files|*.MPG;*.M2V;*.M2P;*.MPEG;*.DAT;*.VOB;*.MPV;*.MPS;*.PSS;*.VRO;");
}

TEST(Form1, DroppedFilesKeepTheirBytesAndOnlyMpegNamesEnter) {
    StartedRig rig;
    rig.form->playlist().append(std::vector<std::string>{"/a.mpg", "/b.mpg"});
    // Selects an entry other than the first, so that a drop which reset the selection to 0 would
    // be noticed.
    rig.form->playlist().select(1);

    QMimeData data;
    // Given as raw bytes: %E9 stands for the single byte 0xE9, which is not valid UTF-8 and must
    // reach the playlist as that byte. Movies has no extension and is left out like notes.txt.
    data.setData("text/uri-list",
                 "file:///films/caf%E9.mpg\r\nfile:///films/notes.txt\r\nfile:///films/Movies\r\n");
    // As a drag arrives: the window must take the drag before Qt hands it the drop.
    QDragEnterEvent enter(QPoint(400, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the answer to the drag can be read on the next line.
    QCoreApplication::sendEvent(rig.form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(400, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.form.get(), &drop);

    EXPECT_EQ(rig.paths(), (std::vector<std::string>{"/a.mpg", "/b.mpg", "/films/caf\xe9.mpg"}));
    EXPECT_EQ(rig.form->playlist().selected(), 1); // an existing selection stays
}

TEST(Form1, ListFollowsThePlaylistAndTheUsersClickSelects) {
    StartedRig rig;
    Playlist& p = rig.form->playlist();
    QListView* list = rig.form->controls().ListBox;
    p.append(std::vector<std::string>{"/x/a.mpg", "/x/b.mpg", "/x/c.mpg"});
    p.selectAfterIntake();
    ASSERT_EQ(list->model()->rowCount(), 3);
    // The list shows the bare file name, while the playlist keeps the full path.
    EXPECT_EQ(list->model()->index(2, 0).data().toString(), "c.mpg");
    EXPECT_EQ(list->selectionModel()->selectedRows().at(0).row(), 0);

    // The view needs its layout for visualRect() to give a place that can be clicked.
    rig.form->show();
    const QRect row2 = list->visualRect(list->model()->index(2, 0));
    // The click goes to the viewport, because visualRect() is in the viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2.center());
    EXPECT_EQ(p.selected(), 2);

    // Entry 2 changes places with entry 1, and the selection moves along with c.mpg to row 1.
    rig.form->controls().BtUp->click();
    EXPECT_EQ(p.paths(), (std::vector<std::string>{"/x/a.mpg", "/x/c.mpg", "/x/b.mpg"}));
    EXPECT_EQ(list->selectionModel()->selectedRows().at(0).row(), 1);

    rig.form->controls().BtDel->click(); // the entry that moved up into its place is selected
    // Row 1 was removed and b.mpg slid from row 2 into it, so the selected number stays 1 but now
    // means another clip.
    EXPECT_EQ(p.paths(), (std::vector<std::string>{"/x/a.mpg", "/x/b.mpg"}));
    EXPECT_EQ(p.selected(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().at(0).row(), 1);

    rig.form->controls().BtCls->click();
    EXPECT_TRUE(p.empty());
    // -1 stands for no selection, and the view has to drop its highlighted row as well.
    EXPECT_EQ(p.selected(), -1);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}
