#pragma once

#include "DecoderControl.h"
#include "RandomSource.h"
#include "SeekBarLink.h"

#include <cstdint>
#include <string>

class Playlist;
class QLabel;
class QSlider;
class QTimer;
class QWidget;

// The window's widgets that the transport drives. The window creates and places them; the transport only
// sets their state.
struct TransportControls {
    QSlider* SeekBar = nullptr;
    QLabel* lTime = nullptr;
    QLabel* lFileName = nullptr;
    QWidget* imgPlay = nullptr;
    QWidget* imgStop = nullptr;
    QWidget* imgPause = nullptr;
    QWidget* imgRepeat = nullptr;
    QWidget* imgListPlay = nullptr;
    QWidget* imgListRepeat = nullptr;
    QWidget* imgRandom = nullptr; // its visibility is random mode itself
    QTimer* Timer1 = nullptr;
};

// Play, pause, stop, next and previous, the seek bar's link to the decoder, clip repeat, list play and
// random mode, with the playback state they share and the indicators that show it.
//
// Handlers throw what the decoder throws and end at that point; the window's event entry reports it.
// Starting a clip is the exception to "the state made so far remains": a clip that cannot be started
// leaves the transport Stopped, so the progress timer does not go on about a clip that is not there.
class Transport {
public:
    Transport(DecoderControl& decoder, Playlist& playlist, RandomSource& random, TransportControls controls);
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    bool IsPlaying = false; // a clip was handed to the decoder and not stopped since; paused included
    bool IsPaused = false;
    std::string CurrentFile;       // bytes, as the playlist holds them; a stop keeps it
    std::int32_t ListPlayMode = 0; // 0 off, 1 list play, 2 list play with list repeat
    bool ListPlayOn = false;
    bool ListRepeatOn = false;
    bool RandomOn() const;

    // Failures of seeks the user makes with the seek bar, which no handler is running to carry.
    FailureSink reportError;

    void BtPlayClick();
    void PlayControl();
    void BtPauseClick();
    void BtStopClick();
    void BtFFClick();
    void BtRWClick();
    void SeekBarChange() { link.SeekBarChange(); }
    void BtRepeatClick();
    void btListPlayClick();
    void btRandomClick();
    void ListBoxDblClick();

    // Start-up: imgRepeat shows the decoder's AutoRepeat; the list-play mode follows the flags read from
    // the settings (list repeat is dropped without list play).
    void ShowAutoRepeat();
    void DeriveListPlayMode();

    // For the progress timer, which moves the bar and ends clips with the same steps.
    SeekBarLink& seekBar() { return link; }
    const TransportControls& controls() const { return c; }
    // The bar's range and steps for a clip of this length: maximum, ticks every tenth, arrow keys a
    // thousandth, page keys a hundredth. A position the new range pulls along is written to the decoder.
    void fitSeekBar(std::int32_t duration);
    // Before a restart on another entry: rewinds the bar and opens its range for the next clip.
    void resetSeekBarForRestart();
    // After a failure in the middle of playback: Stopped, and the decoder told to stop without a second
    // error on top of the first.
    void stopAfterFailure() noexcept;

private:
    enum class Shown { Play, Pause, Stop };
    void show(Shown state);
    void setTimeBright(bool bright);
    void enterStopped();
    void pickRandomEntry();
    void startSelected();
    void setListPlay(std::int32_t mode, bool listPlay, bool listRepeat);

    DecoderControl& decoder;
    Playlist& playlist;
    RandomSource& random;
    TransportControls c;
    SeekBarLink link;
};
