// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderDouble.h"
#include "Doubles.h"
#include "MixerDouble.h"
#include "PlaylistPanel.h"
#include "Pump.h"
#include "QtFileDialogs.h"
#include "TForm1.h"
#include "TempDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Answers the modal windows that come up, in order: each step waits for the next modal window and acts on
// it, as a user at the keyboard would.
class ModalScript : public QObject {
public:
    // The front step answers the next window. A step leaves the queue before it runs, so an empty
    // queue at the end shows that every expected window came up.
    std::deque<std::function<void(QWidget*)>> steps;
    // The window answered last, kept only to be compared with the active one.
    QWidget* last = nullptr;

    ModalScript() {
        // Polled by a timer because the call that opens a modal window does not return until it is
        // answered; the window's own event loop still fires timers.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last || steps.empty())
                return;
            // The window can stay modal for some ticks after its step. Without this mark the next
            // step would be spent on it instead of on the window that follows.
            last = modal;
            auto step = std::move(steps.front());
            steps.pop_front();
            step(modal);
        });
        timer.start();
    }

private:
    QTimer timer;
};

// Whether the dialog's file model has listed folder, as its view and its name completion see it.
bool Listed(const QFileDialog& dialog, const QString& folder) {
    // Qt's own dialog keeps such a model as a child; one without it has no listing.
    const auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return true; // nothing to wait for
    // The model fills in the background, so no rows means not loaded yet. An empty folder looks
    // the same, which is why the tests put a file in the folder first.
    const QModelIndex index = model->index(folder);
    return index.isValid() && model->rowCount(index) > 0;
}

// Types into the dialog's name field as a user does: with the field focused and the folder's listing
// loaded, so the dialog's own completion has had its say before Return.
void typeIntoFileDialog(QWidget* modal, const QString& text) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    dialog->activateWindow();
    name->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return name->hasFocus() && Listed(*dialog, dialog->directory().path()); }));
    name->clear();
    QTest::keyClicks(name, text);
    // An absolute text ignores the dialog's directory, so the wait is for the folder the text
    // names; a relative one resolves to the dialog's own folder.
    const QFileInfo typed(dialog->directory(), text);
    ASSERT_TRUE(PumpUntil([&] { return Listed(*dialog, typed.absolutePath()); }));
    PumpEvents();
    QTest::keyClick(name, Qt::Key_Return);
}

// The step copies the two pointers, not the strings, so the strings must live until it has run.
// Either may be null when the caller does not need it.
std::function<void(QWidget*)> pressOnBox(Qt::Key key, QString* title = nullptr, QString* text = nullptr) {
    return [=](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Read before the key is pressed, since the press closes the box.
        if (title)
            *title = box->windowTitle();
        if (text)
            *text = box->text();
        QTest::keyClick(box, key);
    };
}

} // namespace

TEST(Dialogs, AddTakesSeveralTypedNamesThatNeedNotExist) {
    TempDir dir;
    dir.write("here.mpg", "x");
    QtFileDialogs dialogs(nullptr);
    ModalScript script;
    script.steps.push_back([&](QWidget* m) {
        static_cast<QFileDialog*>(m)->setDirectory(QString::fromStdString(dir.path()));
        // The quotes separate the names, so the space inside the second one does not split it.
        typeIntoFileDialog(m, "\"here.mpg\" \"not there.txt\"");
    });
    const auto chosen = dialogs.OpenFiles(PlaylistPanel::MpegFilter);
    EXPECT_EQ(chosen, (std::vector<std::string>{dir.file("here.mpg"), dir.file("not there.txt")}));
}

struct OverwriteCase {
    const char* name;
    Qt::Key key;
    bool replaced;
};

// GoogleTest finds this by its name and prints the case's name in messages instead of the struct's
// raw bytes.
void PrintTo(const OverwriteCase& c, std::ostream* os) {
    *os << c.name;
}

class OverwriteQuestion : public ::testing::TestWithParam<OverwriteCase> {};

// Save onto an existing list through the real dialog and the real question box.
TEST_P(OverwriteQuestion, OnlyYesReplacesTheFile) {
    TempDir dir;
    const std::string target = dir.write("list.lst", "old\r\n");
    DecoderDouble decoder;
    QtFileDialogs dialogs(nullptr);
    ScriptedRandom random;
    CapturingReporter errors;
    auto mixer = std::make_shared<MixerDouble>();
    SignalAwareReporter reporter(errors);
    TForm1 form(
        {decoder, dialogs, random, reporter, mixer, dir.path() + "/", dir.file("Quorvel.ini"), {}, "/"});
    form.playlist().append(std::string("/c/a.mpg"));

    QString title, text;
    ModalScript script;
    // Typed without an ending while the file on disk is list.lst, so the question comes up only if
    // the ending is added before the check for an existing file.
    script.steps.push_back(
        [&](QWidget* m) { typeIntoFileDialog(m, QString::fromStdString(dir.file("list"))); });
    script.steps.push_back(pressOnBox(GetParam().key, &title, &text));
    // Returns only after both windows are answered, so the checks below can follow at once.
    form.controls().BtSave->click();

    EXPECT_EQ(title, "確認");
    EXPECT_EQ(text, "上書きしますか？");
    // The single entry appended above makes the new contents differ from the old, so either
    // outcome shows in the bytes.
    EXPECT_EQ(ReadBytes(target), GetParam().replaced ? "/c/a.mpg\r\n" : "old\r\n");
    EXPECT_TRUE(script.steps.empty());
    EXPECT_TRUE(errors.shown.empty());
    form.close();
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestion,
                         ::testing::Values(OverwriteCase{"EnterTakesTheDefaultYes", Qt::Key_Return, true},
                                           OverwriteCase{"YesByItsKey", Qt::Key_Y, true},
                                           OverwriteCase{"NoByItsKey", Qt::Key_N, false},
                                           OverwriteCase{"EscapeIsNo", Qt::Key_Escape, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Dialogs, OverwriteQuestionShowsTheJapaneseButtons) {
    QtFileDialogs dialogs(nullptr);
    QStringList buttons;
    ModalScript script;
    script.steps.push_back([&](QWidget* m) {
        for (auto* b : m->findChildren<QPushButton*>())
            buttons << b->text();
        QTest::keyClick(m, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.ConfirmOverwrite());
    // Sorted because the order in which the buttons are found is not what is tested.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"いいえ(&N)", "はい(&Y)"}));
}
