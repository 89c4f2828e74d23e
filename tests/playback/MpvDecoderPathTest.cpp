// SPDX-License-Identifier: GPL-3.0-or-later
#include "DecoderRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Changes the current folder for the scope of a test.
class CurrentFolder {
public:
    // The old folder is saved before the body changes it, as members are initialised first.
    explicit CurrentFolder(const std::string& path) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder() { std::filesystem::current_path(previous); }
    // A copy would restore the folder a second time when it ended.
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous;
};

// Paths are bytes handed to open() unchanged, and always local files.
TEST(MpvDecoderPaths, EveryPathIsALocalFileByItsBytes) {
    const struct {
        const char* name;
        std::string relative; // where the clip is put, under a temporary folder
        bool fromCurrentFolder;
    } cases[] = {
        {"Latin-1 name, not UTF-8", "caf\xe9 \xe0 la cr\xe8me.mpg", false},
        {"Shift-JIS name, not UTF-8", "\x83\x65\x83\x58\x83\x67.mpg", false},
        {"relative path that reads as a URL", "http://host/a.mpg", true},
        {"relative path that reads as an mpv protocol", "av://lavfi:testsrc/b.mpg", true},
        {"absolute path through a folder named like a URL", "http://host/c.mpg", false},
    };
    DecoderRig rig;
    const std::string clip = ReadBytes(ClipPath("short1.mpg"));
    for (const auto& c : cases) {
        TempDir place;
        place.write(c.relative, clip);
        // Declared after place, so it is destroyed first: the old folder is current again before
        // the temporary one goes out of scope.
        const auto current = c.fromCurrentFolder ? std::make_unique<CurrentFolder>(place.path()) : nullptr;
        // The relative cases hand over the misleading text itself, which leads to the clip only
        // through the current folder; the others get the full path.
        const std::string path = c.fromCurrentFolder ? c.relative : place.file(c.relative);
        rig.run(path);
        EXPECT_EQ(rig.decoder->InputFileName(), path) << c.name;
        // A length near the clip's 2000 ms shows that the file was really opened, not just its
        // name kept.
        EXPECT_NEAR(rig.decoder->Duration(), 2000, 100) << c.name;
        rig.decoder->PlayerStop();
    }
}

} // namespace
