#pragma once

#include "ErrorReporter.h"
#include "Form1Layout.h"
#include "Form1Settings.h"
#include "MixerMuteRunner.h"
#include "Playlist.h"
#include "ProgressTimer.h"
#include "SoundPanel.h"
#include "Transport.h"

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class DecoderControl;
class FileDialogs;
class Mixer;
class QMimeData;
class PlaylistPanel;
class RandomSource;

// What the panel is given by the program (or by a test): the platform pieces and the start-up facts.
struct Form1Services {
    DecoderControl& decoder;
    FileDialogs& dialogs;
    RandomSource& random;
    ErrorReporter& errors;
    std::shared_ptr<Mixer> mixer;
    std::string programFolder; // ends in "/"
    std::string settingsFile;
    std::vector<std::string> arguments;
    std::string currentFolder;
    // Where the record of an inverted mixer line is kept while the program runs; "" keeps none.
    std::string runtimeFolder = {};
};

// The operator's panel: composes the playlist, transport and display components, places the controls,
// and runs the start-up and shutdown sequences. Every Qt event reaches a component's handler through
// Guarded, so a failure is reported and the handler ends there.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate; the window is not shown yet.
    explicit TForm1(Form1Services services);
    ~TForm1() override;

    void FormCreate();
    void FormClose();
    void TVout();
    void PCout();

    // A close asked for by SIGTERM, SIGINT or SIGHUP: the same sequence as the close box, with its errors
    // on standard error instead of a box nobody may be there to answer.
    void closeFromSignal();
    // Files dropped on the window.
    void filesDropped(const QMimeData& data);

    Playlist& playlist() { return entries; }
    const Form1Controls& controls() const { return ui; }
    PlaylistPanel& playlistPanel() { return *playlistEditor; }
    Transport& transport() { return player; }
    ProgressTimer& progressTimer() { return progress; }
    Form1Settings& settings() { return iniSettings; }
    SoundPanel& soundPanel() { return sound; }
    bool closed() const { return closeDone; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    template <class Handler> void on(Handler&& handler) {
        Guarded(*reporter, std::forward<Handler>(handler));
    }
    void connectControls();
    void connectTransport();
    void connectSound();
    void placeWindow();
    void autoplayOrLoadDefault();
    std::string defaultPlaylist() const;

    Form1Services services;
    ErrorReporter* reporter;
    StderrReporter stderrReporter;
    Form1Controls ui;
    Playlist entries;
    PlaylistPanel* playlistEditor;
    QTimer Timer1;
    Transport player;
    ProgressTimer progress;
    Form1Settings iniSettings;
    SoundPanel sound;
    MixerMuteRunner lineMute;
    bool closeDone = false;
};
