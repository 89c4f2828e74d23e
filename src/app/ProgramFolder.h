// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The running executable's full path, as bytes.
std::string ExecutablePath();
// The folder of the running executable, ending in "/", as bytes.
std::string ProgramFolder();

// Where a copy of the program keeps decoder.conf, decoder.state, Quorvel.ini and default.lst. A copy run
// from its build folder, or from any folder of its own, keeps them beside itself; the installed program
// (whose folder is the system's, not the user's) keeps them in the user's configuration folder. Which one is
// fixed when the program is built: the build makes one program of each kind.
enum class FileLayout { BesideProgram, UserConfigFolder };

struct ProgramFiles {
    std::string folder; // ends in "/"
    std::string settingsFile;
};

// The folder of the files for a layout, ending in "/"; nothing is made.
std::string ProgramFilesFolder(FileLayout layout);

// The files' places for a layout. For the configuration folder, the folder is made (private, as every
// missing folder on the way) when it is not there yet; a folder that cannot be made is a warning, and the
// program goes on, reporting the files it then cannot write as usual.
ProgramFiles LocateProgramFiles(FileLayout layout);

// The user's configuration folder for Quorvel, ending in "/": "quorvel/" under $XDG_CONFIG_HOME when that is
// an absolute path, else under the home folder's ".config". Either value may be null.
std::string UserConfigFolder(const char* xdgConfigHome, const char* home);
