// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolder.h"

#include "Log.h"
#include "SettingsFilePath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::string ExecutablePath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./Quorvel");
}

std::string ProgramFolder() {
    const std::string exe = ExecutablePath();
    return exe.substr(0, exe.rfind('/') + 1);
}

std::string UserConfigFolder(const char* xdgConfigHome, const char* home) {
    // Relative values are to be ignored: they would depend on the folder the program was started in.
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/quorvel/";
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            base = user->pw_dir;
    return base + "/.config/quorvel/";
}

namespace {

// Makes each missing folder of path with mode 0700; those already there are left as they are.
void MakePrivateFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            qCWarning(lcFiles, "cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
            return;
        }
    }
}

} // namespace

std::string ProgramFilesFolder(FileLayout layout) {
    if (layout == FileLayout::BesideProgram)
        return ProgramFolder();
    return UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

ProgramFiles LocateProgramFiles(FileLayout layout) {
    if (layout == FileLayout::BesideProgram)
        return {ProgramFolder(), SettingsFilePath(ExecutablePath())};
    const std::string folder = ProgramFilesFolder(layout);
    MakePrivateFolders(folder);
    // The settings file keeps the program's own name, whatever the installed executable is called.
    return {folder, SettingsFilePath(folder + "Quorvel")};
}
