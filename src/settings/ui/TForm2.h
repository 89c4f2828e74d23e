// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ErrorReporter.h"
#include "Form2Layout.h"
#include "OptionValues.h"

#include <QDialog>
#include <functional>
#include <string>

// The options dialog (Form2): the keys bound to the player's actions, the pad's bindings and direction
// mode, the end-of-clip margin, SAVELOAD and the mixer line. Its controls hold a working copy of those
// settings, kept between showings: "Load" reads the settings file into them, "Save" writes them, "Default"
// puts the defaults in without touching the file. Every close runs the main window's LoadIni, so what was
// saved takes effect at once. Every handler runs through Guarded: a failure is reported and ends there.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate; hidden until showModal. mainLoadIni is the main window's LoadIni.
    TForm2(QWidget* mainWindow, ErrorReporter& errors, std::string settingsFile,
           std::function<void()> mainLoadIni);

    void FormCreate();
    void LoadIni();
    // Throws SettingsWriteError or FileKeptError, with the file as it was.
    void SaveIni();
    void BtLoadClick() { LoadIni(); }
    void BtSaveClick() { SaveIni(); }
    void BtDefaultClick();
    void FormClose();

    // Shows the dialog as it was left, modally, at the centre of the desktop; returns when it closes.
    void showModal();

    // What the controls hold, and setting them; a control that holds the value already is left alone.
    OptionValues values() const;
    void setValues(const OptionValues& values);

    const Form2Controls& controls() const { return ui; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    template <class Handler> void on(Handler&& handler) { Guarded(errors, std::forward<Handler>(handler)); }
    void centreOnDesktop();

    ErrorReporter& errors;
    std::string path;
    std::function<void()> mainLoadIni;
    Form2Controls ui;
};
