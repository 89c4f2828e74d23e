// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Settings.h"

#include "ClipEnding.h"
#include "IniFile.h"
#include "Log.h"
#include "RemoteDispatch.h"
#include "Transport.h"

Form1Settings::Form1Settings(std::string settingsFile, Transport& t, ClipEnding& e, RemoteBindings& r)
    : path(std::move(settingsFile)), transport(t), ending(e), remote(r) {}

// Starts from own and overwrites what the components hold, because own's copies of those fields go
// stale as soon as, say, random mode is switched in the transport.
MainSettings Form1Settings::current() const {
    MainSettings s = own;
    s.ChomboMs = ending.ChomboMs();
    s.ListPlayOn = transport.ListPlayOn();
    s.ListRepeatOn = transport.ListRepeatOn();
    s.RandomOn = transport.RandomOn();
    s.KeyBindings = remote.KeyBindings;
    s.PadBindings = remote.PadBindings;
    s.PadTypeOn = remote.PadTypeOn;
    return s;
}

// The counterpart of current(): a setting that moves into a component has to be added to both, or
// a load would not reach it or a save would write the old value.
void Form1Settings::apply(const MainSettings& s) {
    own = s;
    ending.setChomboMs(s.ChomboMs);
    transport.setListPlayFlags(s.ListPlayOn, s.ListRepeatOn);
    transport.setRandomOn(s.RandomOn);
    remote.KeyBindings = s.KeyBindings;
    remote.PadBindings = s.PadBindings;
    remote.PadTypeOn = s.PadTypeOn;
}

// A fresh read each time, so values saved by another writer since the last read take effect.
void Form1Settings::LoadIni() {
    MainSettings s = current();
    const IniFile ini(path);
    if (ini.found().existsUnread()) {
        if (const std::string problem = FileProblem(ini.found()); FirstTelling(path, problem))
            qCWarning(lcFiles, "%s: cannot be read (%s); the settings in effect stay", path.c_str(),
                      problem.c_str());
        // The first such failure is kept and never cleared, so a later read that succeeds does not
        // allow saving again in this run.
        if (!unreadThisRun && ini.found().mustBeKept())
            unreadThisRun = ini.found();
    }
    ::LoadIni(ini, s);
    apply(s);
}

void Form1Settings::SaveIni(int windowTop, int windowLeft) {
    // Checked before the file is opened, so a refused save leaves it untouched.
    if (unreadThisRun)
        throw FileKeptError(path, *unreadThisRun);
    IniFile ini(path);
    ::SaveIni(ini, current(), windowTop, windowLeft);
}
