// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of remote input: the idle panel's CPU with a game pad attached and polled every 100 ms against the
// panel without one, and the time from a key press to the decoder's seek.
//
//   bench_remote [idle] [keys] [--seconds N] [--rounds N] [--presses N]
//
// With no section named both run (about 4.5 minutes); see bench/README.md for what each prints.
#include "BenchPanel.h"
#include "BenchSupport.h"
#include "ForwardingDecoder.h"
#include "MpvDecoder.h"
#include "ProcessTimer.h"
#include "RandomSource.h"
#include "TForm1.h"
#include "XServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Options {
    std::set<std::string> sections;
    int seconds = 60;
    int rounds = 2;
    int presses = 1000;
};

// ---- idle: the panel alone for a minute, with and without a pad ------------------------------------------

struct Idle {
    double cpuSeconds = 0;
    long wakeups = 0;
    bool padPresent = false;
};

Idle RunIdle(const TempDir& folder, bool withPad, int seconds) {
    const std::string prog = folder.path() + (withPad ? "/pad/" : "/nopad/");
    fs::create_directories(prog);
    if (!fs::exists(prog + "Quorvel"))
        fs::copy_file(BENCH_PAD_PROBE, prog + "Quorvel");
    std::ofstream(prog + "decoder.conf") << "vo=null\nao=null\n";
    const std::string out = prog + "idle.txt";
    RunOptions options;
    options.env = {{"QT_QPA_PLATFORM", "offscreen"},
                   {"XDG_RUNTIME_DIR", folder.path()},
                   {"BENCH_PAD", withPad ? "1" : "0"},
                   {"BENCH_IDLE_SECONDS", std::to_string(seconds)},
                   {"BENCH_OUT", out}};
    options.quiet = true;
    fs::remove(out);
    RunProcess({prog + "Quorvel"}, options);
    Idle idle;
    int present = 0;
    if (!(std::ifstream(out) >> idle.cpuSeconds >> idle.wakeups >> present))
        throw std::runtime_error("the probe closed before its measurement ended (closed from outside?)");
    idle.padPresent = present == 1;
    return idle;
}

// Voluntary context switches of every thread of a process so far: each is a sleep it was woken from.
long Wakeups(pid_t pid) {
    long sum = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : fs::directory_iterator(tasks)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sum += std::atol(line.c_str() + line.find(':') + 1);
    }
    return sum;
}

// mpv's own idle window on an X server of its own, measured as the probe measures itself: from a few seconds
// after its start, for as long. mpv is the floor an idle player window can reach.
double MpvIdleWakeupsPerSecond(int seconds) {
    const XServer x("1280x1024x24");
    const std::string display = "DISPLAY=" + x.display();
    char* const argv[] = {const_cast<char*>("mpv"),       const_cast<char*>("--no-config"),
                          const_cast<char*>("--idle"),    const_cast<char*>("--force-window"),
                          const_cast<char*>("--ao=null"), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::putenv(const_cast<char*>(display.c_str()));
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execvp("mpv", argv);
        ::_exit(127);
    }
    if (pid < 0)
        throw std::runtime_error("mpv could not start");
    std::this_thread::sleep_for(std::chrono::seconds(5)); // its window up and settled
    const long before = Wakeups(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long after = Wakeups(pid);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return static_cast<double>(after - before) / seconds;
}

// A run that something outside ended early (a signal closes the panel as its close box would) is run again
// once rather than counted as no cost at all.
Idle RunIdleOrAgain(const TempDir& folder, bool withPad, int seconds) {
    try {
        return RunIdle(folder, withPad, seconds);
    } catch (const std::runtime_error& e) {
        std::printf("  (%s; once more)\n", e.what());
        return RunIdle(folder, withPad, seconds);
    }
}

void IdleSection(const Options& o) {
    std::printf(
        "idle: the panel (offscreen, nothing playing) for %d s; CPU of the whole process, all threads,\n"
        "      from the moment it shows; the pad is a virtual one SDL makes in the program's process\n",
        o.seconds);
    TempDir folder;
    std::vector<double> pad, none, noneWakeups, mpvWakeups;
    for (int round = 1; round <= o.rounds; ++round) {
        for (const bool withPad : {true, false}) {
            const Idle r = RunIdleOrAgain(folder, withPad, o.seconds);
            (withPad ? pad : none).push_back(r.cpuSeconds);
            if (!withPad)
                noneWakeups.push_back(static_cast<double>(r.wakeups) / o.seconds);
            std::printf(
                "  %-10s run %d  cpu %7.1f ms  %.3f %% of a core  wakeups %5ld (%.1f/s)  pad present %s\n",
                withPad ? "pad" : "no pad", round, r.cpuSeconds * 1e3, 100 * r.cpuSeconds / o.seconds,
                r.wakeups, static_cast<double>(r.wakeups) / o.seconds, r.padPresent ? "yes" : "no");
            std::fflush(stdout);
            if (withPad && !r.padPresent)
                throw std::runtime_error("the program did not find the virtual pad");
        }
        mpvWakeups.push_back(MpvIdleWakeupsPerSecond(o.seconds));
        std::printf("  %-10s run %d  wakeups %.1f/s (mpv --idle --force-window, on an Xvfb of its own)\n",
                    "mpv", round, mpvWakeups.back());
        std::fflush(stdout);
    }
    const double withPad = Median(pad), without = Median(none);
    std::printf("  median: pad %.1f ms (%.3f %%), no pad %.1f ms (%.3f %%)\n", withPad * 1e3,
                100 * withPad / o.seconds, without * 1e3, 100 * without / o.seconds);
    std::printf("  ratio pad / no pad: %.2f\n", without > 0 ? withPad / without : 0.0);
    std::printf("  wakeups a second, median: no pad %.2f, mpv's idle window %.2f (goal: no pad <= 2)\n\n",
                Median(noneWakeups), Median(mpvWakeups));
    std::fflush(stdout);
}

// ---- keys: key press to the seek it issues ---------------------------------------------------------------

using Clock = BenchClock;

// The decoder as the panel sees it, noting the moment the real decoder has sent a seek on to mpv.
class SeekClock final : public ForwardingDecoder {
public:
    using ForwardingDecoder::ForwardingDecoder;
    std::optional<Clock::time_point> seekSent;

    void setPosition(std::int32_t ms) override {
        const int before = mpv.seeksIssued();
        mpv.setPosition(ms);
        if (mpv.seeksIssued() != before && !seekSent)
            seekSent = Clock::now();
    }
};

void PumpFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0
                     : v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void KeysSection(const Options& o) {
    std::printf(
        "keys: the real panel (offscreen) and decoder (outputs off) playing a 60 s 720x576 MPEG-2\n"
        "      program stream; %d presses of keys bound to \"Ff 1s\" and \"Rw 1s\" in turns, one every\n"
        "      33 ms as a held key repeats, each sent to the panel's window as the window system would\n",
        o.presses);
    TempDir folder;
    const std::string clip = folder.file("ps720x576.mpg");
    Ffmpeg("-f lavfi -i testsrc2=size=720x576:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 60 "
           "-c:v mpeg2video -b:v 5M -maxrate 5M -bufsize 1835k -g 12 -c:a mp2 -b:a 192k -f vob '" +
           clip + "'");
    const std::string prog = folder.path() + "/prog/";
    fs::create_directories(prog);
    std::ofstream(prog + "decoder.conf") << "vo=null\nao=null\n";
    std::ofstream(prog + "Quorvel.ini") << "[Key]\nF1S=70\nR1S=82\n";

    MpvDecoder mpv(prog);
    SeekClock decoder(mpv);
    BenchPanel panel(decoder, prog, {clip});
    TForm1& form = panel.form;
    PrintingReporter& errors = panel.errors;
    form.show();
    PumpFor(3000); // playing, a few seconds in

    std::vector<double> toSeek, toReturn;
    int missed = 0;
    for (int i = 0; i < o.presses; ++i) {
        const int key = i % 2 ? Qt::Key_R : Qt::Key_F;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(key)), i > 0);
        decoder.seekSent.reset();
        const auto start = Clock::now();
        QCoreApplication::sendEvent(form.windowHandle(), &press);
        toReturn.push_back(SecondsSince(start));
        if (decoder.seekSent)
            toSeek.push_back(std::chrono::duration<double>(*decoder.seekSent - start).count());
        else
            ++missed;
        PumpFor(33);
    }
    const auto ms = [](double s) { return s * 1e3; };
    std::printf(
        "  key press to the seek sent to mpv:   median %.3f ms  90th %.3f ms  worst %.3f ms  (%zu seeks, "
        "%d presses without one)\n",
        ms(Median(toSeek)), ms(Percentile(toSeek, 0.9)), ms(*std::max_element(toSeek.begin(), toSeek.end())),
        toSeek.size(), missed);
    std::printf(
        "  key press to its handling done (the decoder running again): median %.3f ms  worst %.3f ms\n",
        ms(Median(toReturn)), ms(*std::max_element(toReturn.begin(), toReturn.end())));
    std::printf("  errors shown %d, position at the end %d of %d ms\n\n", errors.count, mpv.Position(),
                mpv.Duration());
    form.close();
    std::fflush(stdout);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto number = [&] { return i + 1 < argc ? std::max(1, std::atoi(argv[++i])) : 1; };
        if (arg == "--seconds")
            o.seconds = number();
        else if (arg == "--rounds")
            o.rounds = number();
        else if (arg == "--presses")
            o.presses = number();
        else
            o.sections.insert(arg);
    }
    if (o.sections.empty())
        o.sections = {"idle", "keys"};
    return o;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options o = Parse(argc, argv);
        if (o.sections.count("idle"))
            IdleSection(o);
        if (o.sections.count("keys")) {
            TempDir runtime;
            ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 0);
            // mpv's own warnings about the audio frames an exact seek cuts into would bury the figures.
            ::setenv("QT_LOGGING_RULES", "quorvel.decoder.warning=false", 0);
            int qtArgc = 3;
            char platform[] = "-platform", offscreen[] = "offscreen";
            char* qtArgv[] = {argv[0], platform, offscreen, nullptr};
            QApplication app(qtArgc, qtArgv);
            std::setlocale(LC_NUMERIC, "C");
            KeysSection(o);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_remote: %s\n", e.what());
        return 1;
    }
    return 0;
}
