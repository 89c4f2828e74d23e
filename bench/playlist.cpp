// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 100,000-line playlist file into the real panel (the Load button's handler) next to reading and
// splitting the same bytes alone, and saving it back (the Save dialog's handler). Prints medians and ratios.
//
//   bench_playlist [lines, default 100000]
#include "AtomicWrite.h"
#include "BenchPanel.h"
#include "BenchSupport.h"
#include "DecoderControl.h"
#include "IdleDecoder.h"
#include "PlaylistFile.h"
#include "PlaylistPanel.h"
#include "ProcessTimer.h"
#include "RandomSource.h"
#include "TForm1.h"

#include <QApplication>
#include <QListView>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;

// The floor: the file's bytes with one read, split into lines.
std::size_t ReadAndSplit(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        throw std::runtime_error("cannot open " + path);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (n != st.st_size)
        throw std::runtime_error("short read of " + path);
    return SplitPlaylistLines(bytes).size();
}

// The floor of a save that survives a crash: the same bytes with one write and an fsync, to a new file.
void WriteAndSync(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0)
        throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

// Runs what the event loop would run next: the list view's layout and the repaint the new rows asked for.
void LetTheViewCatchUp(QWidget& form) {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    form.repaint();
}

struct Timings {
    std::vector<double> handler, shown;
};

void LoadOnce(TForm1& form, const std::string& path, Timings& t, int expected) {
    const auto start = BenchClock::now();
    form.playlistPanel().ListOpenDialogCanClose(path);
    t.handler.push_back(SecondsSince(start));
    LetTheViewCatchUp(form);
    t.shown.push_back(SecondsSince(start));
    if (form.playlist().count() != expected || form.controls().ListBox->model()->rowCount() != expected)
        throw std::runtime_error("the panel did not take every line");
}

} // namespace

int main(int argc, char** argv) {
    try {
        const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
        TempDir folder;
        const std::string bytes = PlaylistBytes(lines);
        const std::string list = folder.write("big.lst", bytes);
        const double megabytes = static_cast<double>(bytes.size()) / 1e6;
        std::printf("playlist: %d lines, %.2f MB, %.1f bytes a line with CR LF\n", lines, megabytes,
                    static_cast<double>(bytes.size()) / lines);

        int qtArgc = 3;
        char platform[] = "-platform", offscreen[] = "offscreen";
        char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
        ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 0);
        QApplication app(qtArgc, qtArgv);

        IdleDecoder decoder;
        const std::string prog = folder.path() + "/prog/";
        fs::create_directories(prog);
        BenchPanel panel(decoder, prog);
        TForm1& form = panel.form;
        PrintingReporter& errors = panel.errors;
        form.show();
        LetTheViewCatchUp(form);

        // Alternating with the floor, so both see the same machine; the file stays in the page cache.
        std::vector<double> floor;
        Timings intoEmpty, overFull;
        ReadAndSplit(list);
        for (int run = 0; run < kRuns; ++run) {
            auto start = BenchClock::now();
            if (ReadAndSplit(list) != static_cast<std::size_t>(lines))
                throw std::runtime_error("the split lost lines");
            floor.push_back(SecondsSince(start));
            form.playlistPanel().BtClsClick();
            LetTheViewCatchUp(form);
            LoadOnce(form, list, intoEmpty, lines);
            LoadOnce(form, list, overFull, lines); // empties the full list first, as the handler does
        }
        const double f = Median(floor);
        std::printf("load (median of %d)\n", kRuns);
        std::printf("  read + SplitPlaylistLines (floor)     %8.1f ms\n", f * 1e3);
        for (const auto& [what, t] :
             {std::pair{"into an empty list", &intoEmpty}, {"over a full list", &overFull}}) {
            const double h = Median(t->handler), s = Median(t->shown);
            std::printf("  Load %-22s handler %8.1f ms   ratio %.2f\n", what, h * 1e3, h / f);
            std::printf("  Load %-22s + drawn %8.1f ms   ratio %.2f (goal <= 3)\n", what, s * 1e3, s / f);
        }

        // The handler, the atomic write it ends in given the finished bytes, and the floor, in turn.
        const std::string check = folder.file("check.lst");
        form.playlistPanel().SaveDialogCanClose(check);
        if (ReadAndSplit(check) != static_cast<std::size_t>(lines) || fs::file_size(check) != bytes.size())
            throw std::runtime_error("the saved file is not the loaded one");
        struct Writer {
            const char* what;
            std::function<void(const std::string&)> write;
            std::vector<double> seconds;
        };
        std::vector<Writer> writers{
            {"SaveDialogCanClose",
             [&](const std::string& p) { form.playlistPanel().SaveDialogCanClose(p); },
             {}},
            {"WriteFileAtomically, bytes ready",
             [&](const std::string& p) { WriteFileAtomically(p, bytes); },
             {}},
            {"one write + fsync (floor)", [&](const std::string& p) { WriteAndSync(p, bytes); }, {}},
        };
        for (int run = 0; run < kRuns; ++run) {
            for (Writer& w : writers) {
                const std::string target = folder.file("saved.lst"); // new each time: no overwrite question
                const auto start = BenchClock::now();
                w.write(target);
                w.seconds.push_back(SecondsSince(start));
                fs::remove(target);
            }
        }
        std::printf("save (median of %d, a new file each time, in %s)\n", kRuns, folder.path().c_str());
        const double floorWrite = Median(writers.back().seconds);
        for (const Writer& w : writers) {
            const double t = Median(w.seconds);
            std::printf("  %-36s %8.1f ms   %6.0f MB/s   ratio %.2f\n", w.what, t * 1e3, megabytes / t,
                        t / floorWrite);
        }
        if (errors.count)
            throw std::runtime_error("the panel reported errors");
        form.close();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_playlist: %s\n", e.what());
        return 1;
    }
}
