// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct WindowPlace {
    int left = 0;
    int top = 0;
};

// Pulls a window of the given outer size inside the desktop: first back from the right and bottom edges,
// then forward from the left and top, so a window larger than the desktop ends at 0.
WindowPlace ClampWindow(WindowPlace saved, int width, int height, int desktopWidth, int desktopHeight);
