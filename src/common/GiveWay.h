// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Work in the background of our own (a clip's scan, its loudness) gives way to everything else: the decoder
// loading and playing a clip above all. The calling thread, and it alone, runs niced from here on, its reads
// at the lowest best-effort priority. Neither can be undone by the thread, so call it on a thread of its own.
void GiveWay();

// The calling thread's nice value, and setting it: a helper thread runs at the priority of the thread it
// helps.
int CurrentThreadNice();
void SetCurrentThreadNice(int nice);
