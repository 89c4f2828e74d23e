// SPDX-License-Identifier: GPL-3.0-or-later
#include "SteppingGrey.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints a grey that steps with each picture of a clip, and turns the mean greys of screen grabs
// back into runs of pictures. SeenPictures splits the grabs; the functions after it work on its
// result and rely on its order by first grab. The filter and the reader share these constants, so
// both follow when a level or step changes.
constexpr int kFirstLevel = 40, kLevelsAStep = 4;
// On the screen the video range (16 to 235) is stretched to 0 to 255.
constexpr double kStep = kLevelsAStep * 255.0 / 219;
// Below the clip's darkest grey, (40 - 16) * 255 / 219 = 28: the black around the clip.
constexpr double kClipFloor = 18;

// Both ranges are half open: a picture from grab 10 for 5 grabs misses a span that starts at 15.
bool Overlaps(const SeenPicture& p, GrabSpan span) {
    return p.first < span.to && p.first + p.grabs > span.from;
}

} // namespace

// The format pinned after geq: left to negotiation, a picture laid over another can come out of geq with
// an alpha of 0, and vanish.
std::string SteppingGreyFilter() {
    return "geq=lum='" + std::to_string(kFirstLevel) + "+" + std::to_string(kLevelsAStep) + "*mod(N," +
           std::to_string(kGreySteps) + ")':cb=128:cr=128,format=yuv420p";
}

std::vector<SeenPicture> SeenPictures(const std::vector<double>& greys) {
    std::vector<SeenPicture> pictures;
    bool inPicture = false;
    double last = 0; // the grey of the last picture seen
    for (std::size_t i = 0; i < greys.size(); ++i) {
        if (greys[i] < kClipFloor) {
            inPicture = false;
            continue;
        }
        // last stays the grey of the picture's first grab, so a slow drift cannot add up
        // unnoticed; half a step is about 2.3.
        if (inPicture && std::abs(greys[i] - last) < kStep / 2) {
            ++pictures.back().grabs;
            continue;
        }
        // The wrap from level 228 back to 40 is -47 steps, which the double modulo turns into 1; a
        // jump of exactly 48 pictures reads as 0. last outlives black gaps, so the count runs
        // across them.
        const int advance = static_cast<int>(std::lround((greys[i] - last) / kStep));
        pictures.push_back({i, 1, pictures.empty() ? 0 : (advance % kGreySteps + kGreySteps) % kGreySteps});
        inPicture = true;
        last = greys[i];
    }
    return pictures;
}

GrabSpan ClipSpan(const std::vector<SeenPicture>& pictures, std::size_t trim) {
    if (pictures.empty())
        return {};
    const std::size_t from = pictures.front().first, to = pictures.back().first + pictures.back().grabs;
    // The values are unsigned, so to stops at 0; when the trims cross, from passes to and size()
    // gives 0.
    return {from + trim, to > trim ? to - trim : 0};
}

SeenPicture LongestHeld(const std::vector<SeenPicture>& pictures, GrabSpan span) {
    return LongestHeldOutside(pictures, span, {});
}

SeenPicture LongestHeldOutside(const std::vector<SeenPicture>& pictures, GrabSpan span,
                               const std::vector<GrabSpan>& others) {
    SeenPicture longest;
    for (const SeenPicture& p : pictures) {
        const bool inOther =
            std::any_of(others.begin(), others.end(), [&](GrabSpan o) { return Overlaps(p, o); });
        if (Overlaps(p, span) && !inOther && p.grabs > longest.grabs)
            longest = p;
    }
    return longest;
}

NewPictures CountNew(const std::vector<SeenPicture>& pictures, GrabSpan span) {
    std::vector<int> advances;
    for (const SeenPicture& p : pictures)
        if (p.first >= span.from && p.first < span.to && p.advance > 0)
            advances.push_back(p.advance);
    NewPictures n;
    n.count = advances.size();
    if (advances.empty())
        return n;
    n.skips = static_cast<std::size_t>(
        std::count_if(advances.begin(), advances.end(), [](int a) { return a > 1; }));
    std::sort(advances.begin(), advances.end());
    // For an even count this is the upper middle: 1, 1, 2, 2 gives 2.
    n.medianAdvance = advances[advances.size() / 2];
    return n;
}
