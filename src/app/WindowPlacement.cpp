// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

// Limits each axis on its own, working on a copy of the saved place.
WindowPlace ClampWindow(WindowPlace saved, int width, int height, int desktopWidth, int desktopHeight) {
    WindowPlace p = saved;
    if (p.left > desktopWidth - width)
        p.left = desktopWidth - width;
    if (p.top > desktopHeight - height)
        p.top = desktopHeight - height;
    // Must follow the checks above: 800 wide on a 640 desktop can give -160 there, then 0 here.
    if (p.left < 0)
        p.left = 0;
    if (p.top < 0)
        p.top = 0;
    return p;
}
