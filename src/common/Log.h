// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>
#include <string>

// One logging category per subsystem. Warnings show by default; the rest is switched on when something goes
// wrong, e.g. QT_LOGGING_RULES="quorvel.decoder.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDecoder)  // quorvel.decoder: libmpv, decoder.conf, clip lengths
Q_DECLARE_LOGGING_CATEGORY(lcVideo)    // quorvel.video: the video window and its OpenGL renderer
Q_DECLARE_LOGGING_CATEGORY(lcFiles)    // quorvel.files: settings and playlist files
Q_DECLARE_LOGGING_CATEGORY(lcInstance) // quorvel.instance: the single-instance lock
Q_DECLARE_LOGGING_CATEGORY(lcPanel)    // quorvel.panel: the panel's handlers
Q_DECLARE_LOGGING_CATEGORY(lcInput)    // quorvel.input: keys and the game pad
Q_DECLARE_LOGGING_CATEGORY(lcAudio)    // quorvel.audio: the system mixer, libasound's own messages
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)  // quorvel.desktop: the remote control on the session bus (MPRIS)
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // quorvel.startup: how long each step of start-up took

// "Quorvel: <category>: <message>" on standard error, so a user can tell our lines from other programs'.
void InstallLogFormat();

// True the first time this run tells of a file with this problem: a file that several parts read (the
// settings, by the panel and by the options dialog) or that is read again is reported once.
bool FirstTelling(const std::string& path, const std::string& problem);
