// SPDX-License-Identifier: GPL-3.0-or-later
#include "Usage.h"

#include "PathParts.h"

namespace {

// Builds the program's texts as strings and returns them; printing them and choosing the exit code
// are left to the caller. HelpText joins fixed blocks with two that vary: Arguments, which lists
// the endings in kMpegNameEndings through Endings, and FilesPlace, whose heading depends on the
// folder and layout of this run. No state is kept between calls.
std::string Endings() {
    std::string text;
    // An empty text marks the first ending, which gets the two-space indent; later ones get one
    // space. With ".mpg" and "mpeg" the result is "  .mpg mpeg", without a line end, so Arguments
    // adds it.
    for (const std::string_view ending : kMpegNameEndings)
        text.append(text.empty() ? "  " : " ").append(ending);
    return text;
}

std::string Arguments() {
    return "The MPEG files among the FILEs become the playlist, and one of them starts\n"
           "playing at once: the first, or any with random play on (as at the first\n"
           "start). Without any, the default playlist comes back when SAVELOAD is on.\n"
           "A FILE counts as MPEG by its name: its last four characters, in capitals or\n"
           "not, are one of\n" +
           Endings() +
           "\n"
           "so clip.MPG and clipmpeg are taken. Other arguments, and names of files that\n"
           "do not exist, are skipped. Only one copy runs at a time: a second start ends\n"
           "at once.\n";
}

const char* const kOptions = "Options:\n"
                             "  -h, --help     print this help and exit\n"
                             "  -V, --version  print the version and exit\n"
                             "  --             end the options: every argument after it is a FILE, even one\n"
                             "                 that starts with '-'\n"
                             "Any other argument that starts with '-' is refused, Qt's own options too.\n";

std::string FilesPlace(std::string_view folder, FileLayout layout) {
    // A string_view cannot be joined to a literal with +, hence the std::string copy.
    const std::string where(folder);
    // Both headings end in a colon and a line end, because HelpText puts kFiles straight after
    // them.
    if (layout == FileLayout::BesideProgram)
        return "Files, kept beside this program, here in " + where +
               "\n"
               "(the installed quorvel keeps them in $XDG_CONFIG_HOME/quorvel/ instead):\n";
    return "Files, made at the first start in " + where +
           "\n"
           "(that is $XDG_CONFIG_HOME/quorvel/, or ~/.config/quorvel/ without it):\n";
}

const char* const kFiles = "  Quorvel.ini    the settings, also written by the options dialog\n"
                           "  default.lst    the default playlist, one full path a line\n"
                           "  decoder.conf   yours to write: libmpv options, one name=value a line\n"
                           "                 (fs-screen=1 picks the TV screen, audio-device=... its sound\n"
                           "                 output, vo=null plays without a picture)\n"
                           "  decoder.state  the decoder's volume and mute, kept from one run to the next\n";

// The category names are plain text here: one that is added or renamed elsewhere must be changed
// in this list by hand.
const char* const kEnvironment =
    "Environment:\n"
    "  QT_LOGGING_RULES  shows more on standard error, e.g.\n"
    "                    QT_LOGGING_RULES=\"quorvel.files.debug=true\" says why an\n"
    "                    argument was skipped. The categories are quorvel.decoder,\n"
    "                    quorvel.video, quorvel.files, quorvel.instance,\n"
    "                    quorvel.panel, quorvel.input, quorvel.audio and\n"
    "                    quorvel.desktop.\n"
    "  QT_QPA_PLATFORM   the window system; QT_QPA_PLATFORM=offscreen runs the panel\n"
    "                    unseen, without a display\n";

// These codes are only described here, not set, so this text has to change together with the code
// that returns them.
const char* const kExitStatus =
    "Exit status: 0 when the panel closes (also by SIGTERM, SIGINT or SIGHUP) and\n"
    "when another copy already runs; 1 when there is no display or the decoder\n"
    "cannot start; 2 for an unknown option.\n";

} // namespace

std::string HelpText(std::string_view programName, std::string_view filesFolder, FileLayout layout) {
    // Starting with a std::string makes each + that follows a string join. The "\n" pieces give
    // the blank lines between blocks.
    return "Usage: " + std::string(programName) +
           " [OPTION]... [FILE]...\n"
           "Play MPEG clips on a television from an operator's panel.\n\n" +
           Arguments() + "\n" + kOptions + "\n" + FilesPlace(filesFolder, layout) + kFiles + "\n" +
           kEnvironment + "\n" + kExitStatus + "\nMore in the manual page: man quorvel\n";
}

std::string VersionText() {
    // The pieces are joined at compile time, so QUORVEL_VERSION must be a string literal.
    return "Quorvel " QUORVEL_VERSION "\n";
}

std::string UnknownOptionText(std::string_view programName, std::string_view option) {
    // The option is quoted as given: "quorvel" and "-x" give "quorvel: unknown option '-x' (try
    // --help)".
    return std::string(programName) + ": unknown option '" + std::string(option) + "' (try --help)\n";
}

std::string NoDisplayText(std::string_view programName) {
    // Neither variable is looked at here; the caller must have found both unset before using this
    // text.
    return std::string(programName) +
           ": no display (DISPLAY and WAYLAND_DISPLAY are not set); QT_QPA_PLATFORM=offscreen runs "
           "without one\n";
}
