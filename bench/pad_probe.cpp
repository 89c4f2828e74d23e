// SPDX-License-Identifier: GPL-3.0-or-later
// The real program left idle on its panel for a while, with a game pad attached or not, for bench_remote.
// SDL's virtual joysticks live in the process that makes them, so with BENCH_PAD=1 the probe attaches one
// itself before the program starts; the program then finds it, as it would a real pad, and polls it every
// 100 ms. Once the panel shows, the probe measures its own CPU time (all threads) over BENCH_IDLE_SECONDS
// and writes "cpu_seconds wakeups pad_present" to the file BENCH_OUT, then closes the panel.
#include "ProcessTimer.h"
#include "Program.h"
#include "TForm1.h"

#include <QApplication>
#include <QTimer>
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {

struct Usage {
    double cpuSeconds = 0;
    long wakeups = 0; // voluntary context switches: the process slept and was woken
};

Usage Now() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_nvcsw};
}

bool PadPresent() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* panel = qobject_cast<TForm1*>(w))
            return panel->remoteInput().gamePad().PadPresent;
    return false;
}

const char* Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

} // namespace

int main(int argc, char** argv) {
    const bool withPad = std::string(Env("BENCH_PAD", "0")) == "1";
    const int idleMs = std::atoi(Env("BENCH_IDLE_SECONDS", "60")) * 1000;
    const std::string out = Env("BENCH_OUT", "/dev/null");
    SDL_Joystick* pad = nullptr;
    if (withPad) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
            return 2;
        pad = SDL_JoystickOpen(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 0));
    }
    Usage start;
    const int code = RunProgram(argc, argv, [&] {
        SignalReady();
        start = Now();
        QTimer::singleShot(idleMs, [&] {
            const Usage end = Now();
            if (FILE* f = std::fopen(out.c_str(), "w")) {
                std::fprintf(f, "%.6f %ld %d\n", end.cpuSeconds - start.cpuSeconds,
                             end.wakeups - start.wakeups, PadPresent() ? 1 : 0);
                std::fclose(f);
            }
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TForm1*>(w))
                    w->close();
        });
    });
    if (pad) {
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    return code;
}
