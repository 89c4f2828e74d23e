// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DecoderControl.h"
#include "RandomSource.h"
#include "SeekBarLink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ErrorReporter;
class Playlist;
class QLabel;
class QSlider;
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
};

// Told of the transport's changes. Each part that must hear of them (the progress tick, the clip prepared to
// follow, the desktop's remote control) observes it; the transport knows none of them.
class TransportObserver {
public:
    virtual ~TransportObserver() = default;
    // The state may have changed: playing, paused or stopped, the clip last started, list play, random mode
    // or clip repeat. Told while a handler runs, often more than once, and the state is whole only once the
    // handler has returned, so an observer reads it later (the desktop's remote control compares it once
    // the event is over).
    virtual void transportChanged() {}
    // The playback position jumped: the user moved the seek bar, or a relative or remote seek ran.
    virtual void transportSeeked() {}
    // A clip started playing (a start, or the decoder's start of the clip that follows), or the transport
    // went to Stopped (after a failure too, so the stop must not throw): what runs only while a clip plays
    // starts and stops with these.
    virtual void clipStarted() {}
    virtual void clipStopped() noexcept {}
    // Once after every change the handlers make, when the outermost handler returns (or ends in an error):
    // the state is whole. Must not throw.
    virtual void transportSettled() noexcept {}
};

// The clip last handed to the decoder: the entry it was started from, its path and its length as last known
// (the decoder's at the start, or a later one the progress tick fitted the seek bar to). Each start, of the
// same entry too, counts one up, so a start can be told from the one before it.
struct StartedClip {
    std::uint64_t start = 0; // 0: no clip has been started this run
    int entry = -1;
    std::string path;
    std::int32_t durationMs = 0;
};

// Play, pause, stop, next and previous, the seek bar's link to the decoder, clip repeat, list play and
// random mode, with the playback state they share and the indicators that show it. The state is read here
// and changed only by the handlers (and by the settings reader, for the list-play flags and random mode).
//
// Handlers throw what the decoder throws and end at that point; the window's event entry reports it.
// Starting a clip is the exception to "the state made so far remains": a clip that cannot be started
// leaves the transport Stopped, so the progress timer does not go on about a clip that is not there.
class Transport {
public:
    // errors takes the failures of seeks the user makes with the seek bar, which no handler carries.
    Transport(DecoderControl& decoder, Playlist& playlist, RandomSource& random, ErrorReporter& errors,
              TransportControls controls);
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // A clip was handed to the decoder and not stopped since; paused included.
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }
    // The clip last handed to the decoder, as the playlist holds it; a stop keeps it.
    const std::string& CurrentFile() const { return currentFile; }
    // 0 off, 1 list play, 2 list play with list repeat: what the list-play button steps through.
    std::int32_t ListPlayMode() const { return listPlayMode; }
    // What the end of a clip follows; the settings reader may set them apart from the mode.
    bool ListPlayOn() const { return listPlayOn; }
    bool ListRepeatOn() const { return listRepeatOn; }
    bool RandomOn() const;
    // Clip repeat as imgRepeat shows it: the decoder's AutoRepeat as last read or written.
    bool ClipRepeatOn() const;
    const StartedClip& LastStarted() const { return lastStarted; }

    // Observers are told in the order they were added; each is removed before it goes.
    void addObserver(TransportObserver* o);
    void removeObserver(TransportObserver* o);
    // For the seeks that go round the handlers (the seek bar's own moves are told by the link).
    void announceSeek();

    // The settings reader's way in: the flags change, the mode and its images stay until the next press.
    void setListPlayFlags(bool listPlay, bool listRepeat);
    void setRandomOn(bool on);

    void BtPlayClick();
    void PlayControl();
    void BtPauseClick();
    void BtStopClick();
    void BtFFClick();
    void BtRWClick();
    void BtRepeatClick();
    void btListPlayClick();
    void btRandomClick();
    void ListBoxDblClick();

    // The decoder started entry's clip at the cut of the clip before: the panel shows it exactly as a start
    // at the end of a clip would, with no call to the decoder, which plays it already.
    void FollowingStarted(int entry);
    // The entry the next random start takes: drawn now (from a generator reseeded from the clock, as a play
    // reseeds it) and held until a random start takes it, so the clip prepared to follow is the one that
    // starts. Drawn again when the list has grown or shrunk since. The playlist is not empty.
    int peekRandomEntry();

    // Whether a handler runs: its changes are told once the outermost one returns.
    bool inHandler() const { return depth > 0; }

    // The changes made while one lives are told as settled once, when the outermost ends: for steps made
    // of several handlers.
    class Changes {
    public:
        explicit Changes(Transport& t) : transport(t) { ++transport.depth; }
        ~Changes();
        Changes(const Changes&) = delete;
        Changes& operator=(const Changes&) = delete;

    private:
        Transport& transport;
    };

    // Start-up: imgRepeat shows the decoder's AutoRepeat; the list-play mode follows the flags read from
    // the settings (list repeat is dropped without list play).
    void ShowAutoRepeat();
    void DeriveListPlayMode();

    // For the progress timer, which moves the bar, and the end-of-clip rules, which end clips with the same
    // steps.
    SeekBarLink& seekBar() { return link; }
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
    void showStarted(int index);
    void setSeekSteps(std::int32_t duration);
    void enterStopped();
    void pickRandomEntry();
    void startSelected();
    void setListPlay(std::int32_t mode, bool listPlay, bool listRepeat);
    void changed();
    template <class Event> void tell(Event event);

    DecoderControl& decoder;
    Playlist& playlist;
    RandomSource& random;
    TransportControls c;
    SeekBarLink link;

    bool playing = false;
    bool paused = false;
    std::string currentFile;
    std::int32_t listPlayMode = 0;
    bool listPlayOn = false;
    bool listRepeatOn = false;
    StartedClip lastStarted;
    std::vector<TransportObserver*> observers;
    int depth = 0;
    std::optional<std::pair<int, int>> heldPick; // (entries when drawn, entry)
};
