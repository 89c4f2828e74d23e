// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// A picture's brightness, one byte a pixel, row after row.
struct GrayPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A part of a picture: columns left..left+width-1, rows top..top+height-1.
struct PictureArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// How combed a picture looks: the mean absolute difference between each line and the average of its two
// neighbours, relative to the picture's own vertical detail, half the mean absolute difference between
// those neighbours (the slope of the picture from one line to the next):
//
//     comb = sum |2 L(y) - L(y-1) - L(y+1)| / sum |L(y+1) - L(y-1)|
//
// over every pixel of the area but its first and last rows. A line of a clean picture lies close to the
// average of its neighbours, however much detail the picture has: about 0.1 for the test clips' stripes.
// In a combed picture every other line comes from the other field, a moment earlier or later, so each line
// stands apart from both neighbours while the neighbours agree: 1 and more. Scaling the picture on its way
// to the screen softens combing but does not hide it (a 576i frame shown on 1080 lines still measures
// about 1). An area without vertical detail (flat, or only vertical edges) measures infinity.
double CombMeasure(const GrayPicture& picture, const PictureArea& area);
double CombMeasure(const GrayPicture& picture);

// The middle of a picture, a fraction of its width and height: clear of borders and black bars.
PictureArea MiddleArea(const GrayPicture& picture, double fraction);

// How much a picture's brightness varies (its standard deviation) over the area: near 0 for a blank one.
double Contrast(const GrayPicture& picture, const PictureArea& area);
