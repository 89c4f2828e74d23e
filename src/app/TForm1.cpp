#include "TForm1.h"

#include "AudioLog.h"
#include "DecoderControl.h"
#include "Intake.h"
#include "PlaylistFile.h"
#include "PlaylistPanel.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QUrl>

namespace {

// The raw bytes of a drop's file list; Qt's own drags may carry only URLs, which encode losslessly too.
std::string UriListBytes(const QMimeData& data) {
    const QByteArray raw = data.data(QStringLiteral("text/uri-list"));
    if (!raw.isEmpty())
        return raw.toStdString();
    std::string list;
    for (const QUrl& url : data.urls())
        list += url.toEncoded().toStdString() + "\r\n";
    return list;
}

} // namespace

TForm1::TForm1(Form1Services s)
    : services(std::move(s)), reporter(&services.errors), ui(BuildForm1Layout(this)),
      playlistEditor(new PlaylistPanel(
          entries, services.dialogs,
          {ui.ListBox, ui.BtAdd, ui.BtDel, ui.BtCls, ui.BtUp, ui.BtDown, ui.BtSave, ui.BtLoad}, this)),
      player(services.decoder, entries, services.random,
             {ui.SeekBar, ui.lTime, ui.lFileName, ui.imgPlay, ui.imgStop, ui.imgPause, ui.imgRepeat,
              ui.imgListPlay, ui.imgListRepeat, ui.imgRandom, &Timer1}),
      progress(player, services.decoder, entries), iniSettings(services.settingsFile, player, progress),
      sound(services.decoder, {ui.Volume, ui.imgVolume, ui.imgMute}),
      lineMute(services.mixer, MuteRecordPath(services.runtimeFolder), AudioWarning) {
    setWindowTitle(QStringLiteral("Quorvel"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(Form1ClientWidth, Form1ClientHeight);
    Timer1.setInterval(100);
    connectControls();
    connectTransport();
    connectSound();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::connectControls() {
    auto click = [this](QPushButton* button, auto handler) {
        connect(button, &QPushButton::clicked, this, [this, handler] { on(handler); });
    };
    PlaylistPanel& p = *playlistEditor;
    click(ui.BtUp, [&p] { p.BtUpClick(); });
    click(ui.BtDown, [&p] { p.BtDownClick(); });
    click(ui.BtDel, [&p] { p.BtDelClick(); });
    click(ui.BtCls, [&p] { p.BtClsClick(); });
    click(ui.BtAdd, [&p] { p.BtAddClick(); });
    click(ui.BtSave, [&p] { p.BtSaveClick(); });
    click(ui.BtLoad, [&p] { p.BtLoadClick(); });
}

void TForm1::connectTransport() {
    auto click = [this](QPushButton* button, void (Transport::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { on([this, handler] { (player.*handler)(); }); });
    };
    click(ui.BtStop, &Transport::BtStopClick);
    click(ui.BtPause, &Transport::BtPauseClick);
    click(ui.BtPlay, &Transport::BtPlayClick);
    click(ui.BtRW, &Transport::BtRWClick);
    click(ui.BtFF, &Transport::BtFFClick);
    click(ui.BtRepeat, &Transport::BtRepeatClick);
    click(ui.btListPlay, &Transport::btListPlayClick);
    click(ui.btRandom, &Transport::btRandomClick);
    connect(playlistEditor, &PlaylistPanel::doubleClicked, this,
            [this] { on([this] { player.ListBoxDblClick(); }); });
    connect(&Timer1, &QTimer::timeout, this, [this] { on([this] { progress.Timer1Timer(); }); });
    // A seek the user makes with the bar has no handler around it to end; its failure is reported here.
    player.reportError = [this](std::exception_ptr error) { ReportException(*reporter, error); };
}

void TForm1::connectSound() {
    connect(ui.BtMute, &QPushButton::clicked, this, [this] { on([this] { sound.BtMuteClick(); }); });
    connect(ui.Volume, &QSlider::valueChanged, this, [this] { on([this] { sound.VolumeChange(); }); });
}

// Start-up, in its fixed order. A failure is reported and skips the remaining steps; the window still
// opens and runs.
void TForm1::FormCreate() {
    on([this] {
        Timer1.start();
        iniSettings.LoadIni();
        placeWindow();
        lineMute.invertForRun(iniSettings.current().MuteLineIndex);
        services.decoder.DeviceStartUp();
        sound.ShowDecoderSound();
        player.ShowAutoRepeat();
        player.DeriveListPlayMode();
        setAcceptDrops(true);
        services.decoder.DeviceStartUp();
        TVout();
        entries.append(GetCommandLine(services.arguments, services.currentFolder));
        autoplayOrLoadDefault();
    });
}

// Files from the command line start playing at once; without them the default playlist comes back.
void TForm1::autoplayOrLoadDefault() {
    if (!entries.empty()) {
        entries.select(0);
        player.BtPlayClick();
    } else if (iniSettings.current().SaveLoadOn) {
        LoadPlaylistInto(entries, defaultPlaylist());
    }
}

std::string TForm1::defaultPlaylist() const {
    return PlaylistPanel::DefaultPlaylistPath(services.programFolder);
}

// The saved place pulled inside the primary screen.
void TForm1::placeWindow() {
    const QSize desktop = QGuiApplication::primaryScreen()->size();
    const QSize outer = frameGeometry().size();
    const MainSettings saved = iniSettings.current();
    const WindowPlace p = ClampWindow({saved.SavedLeft, saved.SavedTop}, outer.width(), outer.height(),
                                      desktop.width(), desktop.height());
    move(p.left, p.top);
}

void TForm1::TVout() {
    services.decoder.setVideoOutputDevice(VideoOutput::Television);
}
void TForm1::PCout() {
    services.decoder.setVideoOutputDevice(VideoOutput::Computer);
}

// Shutdown. Each step runs even when one before it failed: a playlist that cannot be written must not
// leave the decoder running or the settings unsaved.
void TForm1::FormClose() {
    on([this] {
        if (iniSettings.current().SaveLoadOn)
            WritePlaylistFile(defaultPlaylist(), entries.FileBox());
    });
    on([this] { services.decoder.DeviceShutDown(); });
    // The line inverted at start, whatever line the settings name by now.
    on([this] { lineMute.restoreAtExit(); });
    on([this] { iniSettings.SaveIni(y(), x()); });
}

void TForm1::closeFromSignal() {
    reporter = &stderrReporter;
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!closeDone) {
        closeDone = true;
        Timer1.stop();
        FormClose();
    }
    event->accept();
    QCoreApplication::quit();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    filesDropped(*event->mimeData());
    event->acceptProposedAction();
}

void TForm1::filesDropped(const QMimeData& dropped) {
    const std::string list = UriListBytes(dropped);
    on([&] { playlistEditor->WMDropFiles(list); });
}
