// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProgramFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DecoderControl;
class ErrorReporter;
class Joystick;
class Mixer;
class QWidget;

// Makes the decoder for a program folder; throws DecoderUnavailable when it cannot come up.
using DecoderFactory = std::function<std::unique_ptr<DecoderControl>(const std::string& programFolder)>;

// The whole program: the command line's options (help, version and unknown options are answered at once,
// with 0, 0 and 2), the display check (none ends it with 1), single-instance guard, application, decoder,
// panel, event loop. Returns the exit code. onShown, when given, runs once the panel is on screen (benchmarks
// time the start-up with it). layout says where the program's files live.
int RunProgram(int argc, char** argv, const std::function<void()>& onShown = {},
               FileLayout layout = FileLayout::BesideProgram);

// The part after the application object exists: the decoder, the panel and the event loop. A decoder that
// cannot come up is reported and ends the program with 1 before any window opens. onPanel, when given, is
// handed the panel as soon as it exists; a DecoderUnavailable it throws (a decoder that came up on a thread
// of its own, and failed) ends the program the same way, the panel never shown. makePad gives the game pad
// (none: a machine without one). The record of the mixer line
// inverted for the run goes to the single-instance lock's folder. Once the panel is up it is on the session
// bus as a remote control, when there is a session bus.
int RunPanel(const DecoderFactory& makeDecoder, std::shared_ptr<Mixer> mixer, ErrorReporter& errors,
             const ProgramFiles& files, const std::vector<std::string>& arguments,
             const std::function<void()>& onShown, const std::function<void(QWidget&)>& onPanel = {},
             const std::function<std::unique_ptr<Joystick>()>& makePad = {});
