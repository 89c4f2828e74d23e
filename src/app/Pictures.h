// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

// The pictures of the panel's buttons and indicators, drawn at start rather than shipped as files.
enum class Picture {
    Stop,
    Pause,
    Play,
    Rewind,
    FastForward,
    Repeat,
    ListPlay,
    ListRepeat,
    Random,
    Option,
    Mute,
    VolumeFrame,
    VolumeBar,
};

// A picture of the given size; foreground is the colour of its strokes and fills.
QPixmap DrawPicture(Picture picture, QSize size, QColor foreground);
