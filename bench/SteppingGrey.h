// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Clips whose picture (or a flat part of it) is a grey that steps with every picture, and what grabs of the
// screen showed of them: each new picture tells itself from the one before, so the grabs say when a picture
// reached the screen, how long it stayed, and how many of the clip's pictures were passed over meanwhile.

// The grey's steps: 40 + 4 levels a picture (video range) for 48 pictures, then from 40 again.
inline constexpr int kGreySteps = 48;

// The ffmpeg filter (geq) that paints a picture this grey.
std::string SteppingGreyFilter();

// One picture as the grabs saw it: from grab first, for grabs grabs in a row.
struct SeenPicture {
    std::size_t first = 0;
    std::size_t grabs = 0;
    int advance = 0; // pictures of the clip on from the picture seen before it; 0 for the first one
};

// The clip's pictures in a run of grabs (each grab's mean grey). Grabs that do not show the clip (the
// black before it and after) are left out and end the picture before them.
std::vector<SeenPicture> SeenPictures(const std::vector<double>& greys);

// Grabs [from, to).
struct GrabSpan {
    std::size_t from = 0, to = 0;
    std::size_t size() const { return to > from ? to - from : 0; }
};

// From the first grab of the first picture to the last grab of the last, less trim grabs at each end.
GrabSpan ClipSpan(const std::vector<SeenPicture>& pictures, std::size_t trim);

// The picture that stayed the most grabs in a row, of those on the screen during span (none: 0 grabs).
SeenPicture LongestHeld(const std::vector<SeenPicture>& pictures, GrabSpan span);
// The same, of the pictures on the screen during span but not during any of the others.
SeenPicture LongestHeldOutside(const std::vector<SeenPicture>& pictures, GrabSpan span,
                               const std::vector<GrabSpan>& others);

struct NewPictures {
    std::size_t count = 0;    // pictures that first showed in the span
    double medianAdvance = 0; // of them: 1 when each was the clip's next picture
    std::size_t skips = 0;    // of them, those that came more than one picture on
};
NewPictures CountNew(const std::vector<SeenPicture>& pictures, GrabSpan span);
