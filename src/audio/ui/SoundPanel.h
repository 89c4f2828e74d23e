// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class DecoderControl;
class QLabel;
class QSlider;

// The panel's controls for the decoder's sound.
struct SoundControls {
    QSlider* Volume;   // 0..100, 0 at the top: the decoder's volume is 100 - position
    QLabel* imgVolume; // the bar, (100 - position) div 2 pixels wide
    QLabel* imgMute;   // shown while the decoder is muted, as far as the panel last read or set it
};

// The decoder's volume and mute on the panel. The system mixer is not touched here; the decoder keeps both
// values itself, so the panel only mirrors what it last read or set.
class SoundPanel {
public:
    SoundPanel(DecoderControl& decoder, SoundControls controls);

    // The slider's change: the decoder's volume and the bar follow its position.
    void VolumeChange();
    // Toggles the decoder's mute; also the "Mute" action. Writes -1 for on, 0 for off; any non-zero value
    // read counts as on.
    void BtMuteClick();
    // Start-up: the slider goes to the decoder's volume (running the slider's change when it moves), then
    // VolumeChange runs once more in any case, writing the volume back and sizing the bar; imgMute shows the
    // decoder's mute.
    void ShowDecoderSound();

private:
    DecoderControl& decoder;
    SoundControls ui;
};

// The decoder's volume for a slider position, and the bar's width.
constexpr int VolumeForPosition(int position) {
    return 100 - position;
}
constexpr int VolumeBarWidth(int position) {
    return (100 - position) / 2;
}
