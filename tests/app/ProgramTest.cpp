// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"
#include "DecoderControl.h"
#include "Doubles.h"
#include "MessageBoxReporter.h"
#include "MixerDouble.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Program, DecoderThatCannotComeUpIsReportedAndEndsTheProgramWithFailure) {
    CapturingReporter errors;
    bool shown = false;
    const DecoderFactory broken = [](const std::string&) -> std::unique_ptr<DecoderControl> {
        throw DecoderUnavailable("libmpv cannot be initialised");
    };
    const auto mixer = std::make_shared<MixerDouble>();
    EXPECT_EQ(RunPanel(broken, mixer, errors, LocateProgramFiles(FileLayout::BesideProgram), {},
                       [&] { shown = true; }),
              1);
    EXPECT_EQ(mixer->log, std::vector<std::string>{});
    EXPECT_EQ(errors.shown, std::vector<std::string>{"libmpv cannot be initialised."});
    EXPECT_FALSE(shown);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

TEST(Program, ErrorBoxIsACriticalBoxTitledQuorvelWhoseTextEndsWithAFullStop) {
    MessageBoxReporter box(nullptr);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        title = shown->windowTitle();
        text = shown->text();
        icon = shown->icon();
        shown->accept();
    });
    box.report("ファイル /x/a.lst は開けません");
    EXPECT_EQ(title, "Quorvel");
    EXPECT_EQ(text, QString::fromUtf8("ファイル /x/a.lst は開けません."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}
