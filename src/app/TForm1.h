// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ErrorReporter.h"
#include "Form1Layout.h"
#include "PanelParts.h"

#include <QWidget>
#include <memory>

class TForm2;

// The operator's panel (Form1): places the controls, composes its components on them (PanelParts, which
// also connects the controls to their handlers), and runs the start-up and shutdown sequences. Every Qt
// event reaches a handler through Guarded, so a failure is reported and the handler ends there.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate; the window is not shown yet.
    explicit TForm1(Form1Services services);
    ~TForm1() override;

    void FormCreate();
    void FormClose();
    void TVout();
    // Shows the options dialog modally; returns when it closes.
    void btOptionClick();

    // The hidden options dialog, made on the first call: the program makes it once the panel has been
    // drawn, or at the first click on btOption should that come sooner.
    TForm2& CreateForm2();

    // A close asked for by SIGTERM, SIGINT or SIGHUP: the same sequence as the close box, with its errors
    // on standard error instead of a box nobody may be there to answer. An open options dialog closes
    // first, as its close box would, so the panel takes in what it saved before writing its own keys.
    void closeFromSignal();

    Playlist& playlist() { return parts.playlist; }
    const Form1Controls& controls() const { return ui; }
    PlaylistPanel& playlistPanel() { return *parts.playlistPanel; }
    Transport& transport() { return parts.player.transport; }
    ProgressTimer& progressTimer() { return parts.player.progress; }
    ClipEnding& clipEnding() { return parts.player.ending; }
    Form1Settings& settings() { return parts.settings; }
    RemoteInput& remoteInput() { return parts.remote; }
    SoundPanel& soundPanel() { return parts.sound; }
    // Whether the shutdown sequence has run (tests check a close went through it).
    bool closed() const { return closeDone; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    template <class Handler> void on(Handler&& handler) {
        Guarded(services.errors, std::forward<Handler>(handler));
    }
    void placeWindow();
    void autoplayOrLoadDefault();

    Form1Services services;
    Form1Controls ui;
    PanelParts parts;
    bool closeDone = false;
    // Last, so it goes before the components its close reaches.
    std::unique_ptr<TForm2> Form2;
};
