// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PictureMeasure.h"

#include <mpv/client.h>
#include <optional>
#include <string>

// Reading back from libmpv what the decoder made it do, for the tests: properties, and the picture its
// video output holds (after the video filters).

// A property as text; empty when mpv has none.
std::string PropertyText(mpv_handle* mpv, const char* name);
std::optional<double> PropertyDouble(mpv_handle* mpv, const char* name);

// The picture mpv's video output shows now, its brightness (Rec. 601 weights).
GrayPicture ShownPicture(mpv_handle* mpv);

// A shown picture and the time it belongs to.
struct ShownFrame {
    GrayPicture picture;
    double time = 0;
};

// What the output shows now; time -1 when the time moved while the picture was taken.
ShownFrame ShownNow(mpv_handle* mpv);

// Waits until the output shows another picture, of another time, than last (a moving picture changes with
// every step of its time), and the two stay so over two reads; returns it. Fails the test when none comes.
ShownFrame NextShown(mpv_handle* mpv, const ShownFrame& last);

// Paused: steps to the next picture and returns it once the output shows it.
ShownFrame StepToNextPicture(mpv_handle* mpv, const ShownFrame& last);
