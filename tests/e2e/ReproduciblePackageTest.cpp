// SPDX-License-Identifier: GPL-3.0-or-later
#include "Command.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files of the sources as the developer has them: what git tracks and what it would take, edits
// included, never what it ignores (build folders). Empty when the sources are no git checkout.
std::vector<std::string> SourceFiles() {
    const CommandResult listed = RunCommand(
        {"git", "-C", QUORVEL_SOURCE_DIR, "ls-files", "-z", "--cached", "--others", "--exclude-standard"});
    std::vector<std::string> files;
    if (listed.status != 0)
        return files;
    std::istringstream names(listed.output);
    for (std::string name; std::getline(names, name, '\0');)
        if (fs::is_regular_file(fs::symlink_status(fs::path(QUORVEL_SOURCE_DIR) / name)))
            files.push_back(name); // a tracked file deleted in the working tree is not there to copy
    return files;
}

void CopySources(const std::vector<std::string>& files, const fs::path& to) {
    for (const auto& name : files) {
        fs::create_directories((to / name).parent_path());
        fs::copy_file(fs::path(QUORVEL_SOURCE_DIR) / name, to / name);
    }
}

// Builds the sources in source with a plain configuration, only what the package holds, in build, and packs
// them there as a user would; the package's path.
std::string BuildAndPack(const fs::path& source, const fs::path& build) {
    // No moment from outside: the build takes its own from the sources (from the changelog, as the copies
    // are no git checkouts).
    const EnvironmentChanges environment{{"SOURCE_DATE_EPOCH", std::nullopt}};
    const CommandResult configure = RunCommand({QUORVEL_CMAKE, "-S", source, "-B", build, "-G", "Ninja",
                                                "-DQUORVEL_TESTS=OFF", "-DQUORVEL_BENCH=OFF"},
                                               environment, true);
    EXPECT_EQ(configure.status, 0) << configure.output;
    const CommandResult compile = RunCommand({QUORVEL_CMAKE, "--build", build}, environment, true);
    EXPECT_EQ(compile.status, 0) << compile.output;
    const CommandResult pack = RunCommand(
        {QUORVEL_CPACK, "-G", "DEB", "--config", build / "CPackConfig.cmake", "-B", build / "package"},
        environment, true);
    EXPECT_EQ(pack.status, 0) << pack.output;
    if (!fs::is_directory(build / "package"))
        return "";
    for (const auto& entry : fs::directory_iterator(build / "package"))
        if (entry.path().extension() == ".deb")
            return entry.path();
    return "";
}

std::set<std::string> LinesOf(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    return lines;
}

// The lines of one text that the other lacks, each marked with where it comes from.
std::string LinesOnlyIn(const std::string& a, const std::string& b, const std::string& markA,
                        const std::string& markB, std::size_t most = 20) {
    const std::set<std::string> linesA = LinesOf(a), linesB = LinesOf(b);
    std::string report;
    std::size_t shown = 0;
    for (const auto& [lines, other, mark] :
         {std::tuple{&linesA, &linesB, markA}, std::tuple{&linesB, &linesA, markB}})
        for (const auto& line : *lines)
            if (!other->count(line) && shown++ < most)
                report += mark + " " + line + "\n";
    return report;
}

// The sections of a program, by name.
std::vector<std::string> SectionsOf(const std::string& program) {
    std::vector<std::string> names;
    std::istringstream listed(RunCommand({"size", "-A", program}).output);
    for (std::string line; std::getline(listed, line);)
        if (line.rfind('.', 0) == 0)
            names.push_back(line.substr(0, line.find(' ')));
    return names;
}

std::string Strings(const std::string& file) {
    return RunCommand({"strings", "-a", "-n", "6", file}).output;
}

// What two copies of a file differ in: for a program, each section that differs, with the strings one copy
// of it has and the other lacks (a folder, a time); for a compressed file, the lines of its text that differ
// (or nothing, when only the compression does); for any other file, the strings of the whole file.
std::string FileDifference(const std::string& a, const std::string& b, const TempDir& work) {
    if (fs::path(a).extension() == ".gz")
        return LinesOnlyIn(RunCommand({"gzip", "-dc", a}).output, RunCommand({"gzip", "-dc", b}).output,
                           "  -", "  +");
    if (ReadBytes(a).compare(0, 4, "\177ELF") != 0)
        return LinesOnlyIn(Strings(a), Strings(b), "  -", "  +");
    std::string report;
    const std::string dumpA = work.file("section-a"), dumpB = work.file("section-b");
    for (const auto& section : SectionsOf(a)) {
        fs::remove(dumpA);
        fs::remove(dumpB);
        RunCommand({"objcopy", "--dump-section", section + "=" + dumpA, a, work.file("rest-a")});
        RunCommand({"objcopy", "--dump-section", section + "=" + dumpB, b, work.file("rest-b")});
        if (FileExists(dumpA) == FileExists(dumpB) &&
            (!FileExists(dumpA) || ReadBytes(dumpA) == ReadBytes(dumpB)))
            continue; // the same, or without contents in either (.bss)
        report += "  section " + section + ":\n" +
                  LinesOnlyIn(Strings(dumpA), Strings(dumpB), "    -", "    +", 10);
    }
    return report;
}

// What differs between two packages: their members' listings and control fields, and every file whose
// bytes differ, and how.
std::string Differences(const std::string& first, const std::string& second, const TempDir& work) {
    std::string report;
    const auto diff = [&](const std::vector<std::string>& command, const std::string& what) {
        std::vector<std::string> one = command, two = command;
        one.push_back(first);
        two.push_back(second);
        report +=
            what + ":\n" +
            LinesOnlyIn(RunCommand(one, {}, true).output, RunCommand(two, {}, true).output, "  -", "  +");
    };
    diff({"ar", "tv"}, "members");
    diff({"dpkg-deb", "--info"}, "control");
    diff({"dpkg-deb", "--contents"}, "files");

    const std::string a = work.mkdir("first"), b = work.mkdir("second");
    RunCommand({"dpkg-deb", "--raw-extract", first, a});
    RunCommand({"dpkg-deb", "--raw-extract", second, b});
    for (const auto& entry : fs::recursive_directory_iterator(a)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = fs::relative(entry.path(), a);
        const std::string other = b + "/" + name;
        if (!FileExists(other))
            report += name + " is only in the first\n";
        else if (ReadBytes(entry.path()) != ReadBytes(other))
            report += name + " differs:\n" + FileDifference(entry.path(), other, work);
    }
    return report;
}

// The umask of the processes started while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t saved;
};

} // namespace

// Two copies of the sources in two unrelated folders, one built beside its copy and one inside it, the one
// under the usual umask and the other under a looser one, make the same package byte for byte: no build
// folder, source folder, moment or umask of the build is in it. The copies are of the working tree, edits
// not yet committed included. Builds the program twice, so it is slow.
TEST(Package, TheSameSourcesInOtherFoldersMakeTheSamePackage) {
    const std::vector<std::string> files = SourceFiles();
    if (files.empty())
        GTEST_SKIP() << QUORVEL_SOURCE_DIR
                     << " is no git checkout: which of its files are sources is unknown";
    ASSERT_NE(std::find(files.begin(), files.end(), "CMakeLists.txt"), files.end());

    TempDir work;
    const fs::path first = work.file("one/src"), second = work.file("other-place/quorvel-sources");
    // Both copies first, so that what is edited in the working tree meanwhile reaches both or neither.
    CopySources(files, first);
    CopySources(files, second);
    std::string one, two;
    {
        const Umask usual(022);
        one = BuildAndPack(first, work.file("one/build"));
    }
    {
        const Umask loose(002);
        two = BuildAndPack(second, second / "build-here");
    }
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());

    EXPECT_EQ(fs::path(one).filename(), fs::path(two).filename());
    EXPECT_TRUE(ReadBytes(one) == ReadBytes(two)) << Differences(one, two, work);
}
