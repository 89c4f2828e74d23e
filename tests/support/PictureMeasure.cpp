// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureMeasure.h"

#include <cmath>
#include <cstdlib>
#include <limits>

// Computes figures for an area of a picture by visiting its pixels once; nothing checks bounds, so
// the area must lie inside the picture. For one column with rows 10, 60, 20 the comb sum is |120 -
// 10 - 20| = 90 and the detail 10, which gives 9. Fewer than three rows leave the detail at 0,
// hence infinity.
double CombMeasure(const GrayPicture& picture, const PictureArea& area) {
    double comb = 0, detail = 0;
    for (int y = area.top + 1; y < area.top + area.height - 1; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            const int above = picture.at(x, y - 1), line = picture.at(x, y), below = picture.at(x, y + 1);
            comb += std::abs(2 * line - above - below);
            detail += std::abs(below - above);
        }
    }
    return detail > 0 ? comb / detail : std::numeric_limits<double>::infinity();
}

double CombMeasure(const GrayPicture& picture) {
    return CombMeasure(picture, {0, 0, picture.width, picture.height});
}

// Sizes round down and the rest is split between both sides: 0.5 of 720x576 gives 360x288 at
// 180,144.
PictureArea MiddleArea(const GrayPicture& picture, double fraction) {
    const auto width = static_cast<int>(picture.width * fraction);
    const auto height = static_cast<int>(picture.height * fraction);
    return {(picture.width - width) / 2, (picture.height - height) / 2, width, height};
}

double Contrast(const GrayPicture& picture, const PictureArea& area) {
    double sum = 0, squares = 0;
    for (int y = area.top; y < area.top + area.height; ++y) {
        for (int x = area.left; x < area.left + area.width; ++x) {
            sum += picture.at(x, y);
            squares += double(picture.at(x, y)) * picture.at(x, y);
        }
    }
    const double count = double(area.width) * area.height;
    if (count <= 0)
        return 0;
    const double mean = sum / count;
    // Rounding can push the variance of a flat area just below 0, where sqrt would give NaN.
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}
