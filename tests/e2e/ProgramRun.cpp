// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramRun.h"

#include "Poll.h"
#include "TempDir.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// Runs a program as a child process in a throwaway folder tree and watches it from outside. The
// fixture lays out that tree; a run forks, points the child's environment at its folders and sends
// both output streams to files there. Waiting is done by polling: /proc/locks shows that the child
// is up, waitpid that it has ended, and the error file what it has written. The fixture has to
// live as long as its runs, since its destructor removes the tree they work in.
ProgramFolderFixture::ProgramFolderFixture() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-e2e-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp");
    root = pattern;
    dir = root + "/prog/";
    runtime = root + "/run";
    temp = root + "/tmp";
    fs::create_directories(dir);
    fs::create_directories(runtime);
    fs::create_directories(temp);
    fs::permissions(runtime, fs::perms::owner_all);
    fs::copy_file(QUORVEL_PROGRAM, dir + "Quorvel");
    std::ofstream(dir + "decoder.conf") << "vo=null\nao=null\n";
    // decoder.conf is taken only from a folder and a file nobody else may write, whatever the umask.
    const auto readable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(dir, readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(dir + "decoder.conf", readable);
}

ProgramFolderFixture::~ProgramFolderFixture() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    fs::remove_all(root, ec);
}

// The iterator doesn't visit root itself, so root is handed over separately; mkdtemp made it 0700,
// and the new owner couldn't enter it otherwise. The uid serves as the group id too.
void ProgramFolderFixture::giveTo(unsigned uid) const {
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (::lchown(entry.path().c_str(), uid, uid) != 0)
            throw std::runtime_error("lchown " + entry.path().string());
    if (::chown(root.c_str(), uid, uid) != 0)
        throw std::runtime_error("chown " + root);
}

ProgramRun::ProgramRun(const ProgramFolderFixture& fixture, const std::vector<std::string>& arguments,
                       const RunOptions& options)
    : lockPath((options.lockFolder.empty() ? fixture.runtimeDir() : options.lockFolder) + "/EX_Mutex.lock"),
      errPath(fixture.tempDir() + "/stderr-" + std::to_string(::getpid()) + "-" +
              std::to_string(std::rand())),
      outPath(errPath + ".out") {
    std::vector<std::string> args{options.program.empty() ? fixture.program() : options.program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of args, which must not change from here until execv.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Opened before the fork, so a change of user in the child can't prevent it. O_CLOEXEC closes
    // these descriptors at execv, while the dup2 copies on 1 and 2 stay open.
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", fixture.runtimeDir().c_str(), 1);
        ::setenv("TMPDIR", fixture.tempDir().c_str(), 1);
        ::setenv("QT_LOGGING_RULES", "quorvel.panel.debug=true", 1);
        // No sound server but the one a test names.
        ::unsetenv("PULSE_SERVER");
        // No session bus but the one a test names: never the user's, and none started for a display.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + fixture.runtimeDir() + "/no-bus").c_str(), 1);
        // Applied after the defaults above, so a test can override or remove any of them.
        for (const auto& [name, value] : options.environment) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // Groups go first, because after setuid the process may no longer change them. The exit
        // codes tell the failed step: 125 for the user, 126 for the folder, 127 for execv.
        if (options.uid &&
            (::setgroups(0, nullptr) != 0 || ::setgid(*options.uid) != 0 || ::setuid(*options.uid) != 0))
            ::_exit(125);
        // A test that dies (a sanitizer's abort) must not leave the program holding the test's output open,
        // which keeps ctest waiting until its timeout. Set after the change of user, which clears it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!options.currentFolder.empty() && ::chdir(options.currentFolder.c_str()) != 0)
            ::_exit(126);
        ::dup2(err, 2);
        ::dup2(out, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(err);
    ::close(out);
}

ProgramRun::~ProgramRun() {
    // A reaped pid may already belong to another process, and kill with -1 would signal every
    // process it may reach, hence both conditions.
    if (child > 0 && !exitStatus) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ::unlink(errPath.c_str());
    ::unlink(outPath.c_str());
}

void ProgramRun::signal(int sig) const {
    ::kill(child, sig);
}

namespace {

// A line such as "1: POSIX ADVISORY WRITE 1234 08:01:5678 0 EOF" matches pid 1234 and inode 5678;
// the device numbers are not compared.
bool holdsLock(int pid, ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string n, type, mode, kind, lockPid, dev;
        in >> n >> type >> mode >> kind >> lockPid >> dev;
        // "->" marks a process still waiting for a lock, not one holding it.
        if (type == "->")
            continue;
        const auto colon = dev.rfind(':');
        if (lockPid == std::to_string(pid) && colon != std::string::npos &&
            std::stoull(dev.substr(colon + 1)) == inode)
            return true;
    }
    return false;
}

} // namespace

std::optional<int> ProgramRun::waitExit(std::chrono::milliseconds limit) {
    // Once reaped, the pid is no longer ours to wait for: later calls answer from what was kept.
    if (exitStatus)
        return exitStatus;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs, so polling goes on until it is reaped.
    const bool ended = PollUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, limit);
    if (!ended)
        return std::nullopt;
    // An exit with 3 gives 3, a death by SIGKILL gives -9.
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return exitStatus;
}

bool ProgramRun::waitUntilRunning(std::chrono::milliseconds limit) const {
    return PollUntil(
        [&] {
            // The file alone proves nothing, as it may exist without being locked; its inode is
            // looked up afresh at each poll.
            struct stat st {};
            return ::stat(lockPath.c_str(), &st) == 0 && holdsLock(child, st.st_ino);
        },
        limit);
}

bool ProgramRun::waitForOutput(const std::string& text, std::chrono::milliseconds limit) const {
    // Each poll searches the output from its start, so text written before the call counts too.
    return PollUntil([&] { return errorOutput().find(text) != std::string::npos; }, limit);
}

namespace {

std::string BytesOrNothing(const std::string& path) {
    try {
        return ReadBytes(path);
    } catch (...) {
        return {};
    }
}

} // namespace

std::string ProgramRun::errorOutput() const {
    return BytesOrNothing(errPath);
}

std::string ProgramRun::standardOutput() const {
    return BytesOrNothing(outPath);
}
