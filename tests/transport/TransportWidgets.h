// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Transport.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <QWidget>
#include <string>
#include <utility>

// The widgets the transport drives, bare, as the window leaves them at start: the seek bar disabled on
// 0..300, only imgStop shown, random mode off. The panel is never shown, so an image's visibility is its
// hidden flag.
struct TransportWidgets {
    QWidget panel;
    QSlider SeekBar{Qt::Horizontal, &panel};
    QLabel lTime{"00:00:00/00:00:00", &panel};
    QLabel lFileName{"Quorvel", &panel};
    QWidget imgPlay{&panel}, imgStop{&panel}, imgPause{&panel}, imgRepeat{&panel}, imgListPlay{&panel},
        imgListRepeat{&panel}, imgRandom{&panel};

    TransportWidgets() {
        SeekBar.setRange(0, 300);
        SeekBar.setEnabled(false);
        for (QWidget* w : {&imgPlay, &imgPause, &imgRepeat, &imgListPlay, &imgListRepeat, &imgRandom})
            w->hide();
    }

    TransportControls controls() {
        return {&SeekBar,  &lTime,     &lFileName,   &imgPlay,       &imgStop,
                &imgPause, &imgRepeat, &imgListPlay, &imgListRepeat, &imgRandom};
    }

    // Which of imgPlay, imgStop, imgPause is shown: "play", "stop", "pause", or a list when not exactly one.
    std::string shown() const {
        std::string out;
        for (auto [w, name] : {std::pair{&imgPlay, "play"}, {&imgStop, "stop"}, {&imgPause, "pause"}})
            if (!w->isHidden())
                out += out.empty() ? name : std::string("+") + name;
        return out.empty() ? "none" : out;
    }

    bool timeBright() const { return lTime.palette().color(QPalette::WindowText) == QColor(128, 192, 255); }
    bool timeDim() const { return lTime.palette().color(QPalette::WindowText) == QColor(64, 96, 128); }
};
