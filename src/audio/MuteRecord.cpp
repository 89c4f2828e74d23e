// SPDX-License-Identifier: GPL-3.0-or-later
#include "MuteRecord.h"

#include "AtomicWrite.h"
#include "RegularFile.h"
#include "UniqueFd.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stores which mixer line a run inverted as a small text file, and tells whether that run still
// exists. FormatMuteRecord and ParseMuteRecord convert between record and text, and ReadMuteRecord
// sorts what it finds at the path into an outcome. ThisRun and RunIsGone both rest on
// ReadProcStat, so a stored start time and a later one compare directly. The order of the keys
// here fixes the indices ParseMuteRecord uses.
constexpr std::string_view kKeys[] = {"pid", "started", "device", "element", "muted"};

template <class Number> std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12x" stops at the x and is refused, as are a value too
    // large for Number and a minus sign when Number is unsigned.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A device or element name as ALSA takes it: one line of printable text.
bool PlainName(std::string_view name) {
    if (name.empty())
        return false;
    // The cast matters where char is signed: bytes of UTF-8 names from 0x80 up would otherwise be
    // negative and count as control characters.
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// The fields of /proc/<pid>/stat after the command name, which is in parentheses and may hold anything.
struct ProcStat {
    char state = '?';
    std::uint64_t started = 0;
};

std::optional<ProcStat> ReadProcStat(std::int64_t pid) {
    const FileContents read = ReadRegularFile("/proc/" + std::to_string(pid) + "/stat", filebound::kRecord);
    if (!read.read())
        return std::nullopt;
    // The last parenthesis is the one that counts, since the name may hold others: "7 (a) b) S 1"
    // must give state S, not b.
    const auto close = read.bytes.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // After ")": state is field 3, the start time field 22.
    std::string_view rest = std::string_view(read.bytes).substr(close + 1);
    ProcStat stat;
    for (int field = 3; field <= 22; ++field) {
        const auto begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(begin);
        const std::string_view token = rest.substr(0, rest.find(' '));
        rest.remove_prefix(token.size());
        if (field == 3)
            stat.state = token.empty() ? '?' : token.front();
        if (field == 22) {
            const auto started = ParseNumber<std::uint64_t>(token);
            if (!started)
                return std::nullopt;
            stat.started = *started;
        }
    }
    return stat;
}

// Lets RunIsGone tell a missing process from a missing /proc.
bool ProcIsMounted() {
    return ReadRegularFile("/proc/self/stat", filebound::kRecord).read();
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

RunIdentity ThisRun() {
    const std::int64_t pid = ::getpid();
    const auto stat = ReadProcStat(pid);
    return {pid, stat ? stat->started : 0};
}

// A live process under the same id is still another run when the start times differ: recorded
// 500/1000, now 500/9000 means gone. A recorded start of 0 skips that comparison, so the id alone
// decides.
bool RunIsGone(const RunIdentity& run) {
    if (run.pid <= 0)
        return true;
    if (const auto stat = ReadProcStat(run.pid))
        return stat->state == 'Z' || stat->state == 'X' || (run.started != 0 && stat->started != run.started);
    if (ProcIsMounted())
        return true;
    // Signal 0 delivers nothing and only checks the id. Failure with EPERM still means a process
    // is there, so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(run.pid), 0) != 0 && errno == ESRCH;
}

std::string MuteRecordPath(const std::string& runtimeFolder) {
    return runtimeFolder.empty() ? std::string() : runtimeFolder + "/MixerMute.restore";
}

std::string FormatMuteRecord(const MuteRecord& r) {
    return "pid=" + std::to_string(r.run.pid) + "\nstarted=" + std::to_string(r.run.started) +
           "\ndevice=" + r.device + "\nelement=" + r.element + "\nmuted=" + std::to_string(r.muted) + "\n";
}

std::optional<MuteRecord> ParseMuteRecord(std::string_view text) {
    // Slot k holds the value for kKeys[k]; an empty slot means the key has not been seen yet.
    std::array<std::optional<std::string_view>, std::size(kKeys)> values;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty())
            continue;
        const auto equals = line.find('=');
        std::size_t k = 0;
        while (k < values.size() && (equals == std::string_view::npos || line.substr(0, equals) != kKeys[k]))
            ++k;
        // k reaches the end for an unknown key or a line without "=", and a filled slot means a
        // repeated key; either one rejects the whole record.
        if (k == values.size() || values[k])
            return std::nullopt;
        // Split at the first "=" only, so "element=A=B" yields "A=B".
        values[k] = line.substr(equals + 1);
    }
    for (const auto& value : values)
        if (!value)
            return std::nullopt;
    const auto pid = ParseNumber<std::int64_t>(*values[0]);
    const auto started = ParseNumber<std::uint64_t>(*values[1]);
    const auto muted = ParseNumber<std::int32_t>(*values[4]);
    if (!pid || !started || !muted || (*muted != 0 && *muted != 1) || !PlainName(*values[2]) ||
        !PlainName(*values[3]))
        return std::nullopt;
    return MuteRecord{{*pid, *started}, std::string(*values[2]), std::string(*values[3]), *muted};
}

MuteRecordRead ReadMuteRecord(const std::string& path) {
    using Outcome = MuteRecordRead::Outcome;
    // Without blocking on a FIFO, and never through a link at the record's name.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // Saved first, because the lstat in IsLink may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {Outcome::Missing, {}, {}};
        // Asked separately rather than read from ELOOP, which a loop of links among the parent
        // folders gives as well.
        if (IsLink(path))
            return {Outcome::Link, {}, {}};
        return {Outcome::Refused, {}, OpenProblem(error)};
    }
    const FileContents read = ReadOpenedFile(fd.get(), filebound::kRecord);
    if (!read.read())
        return {Outcome::Refused, {}, FileProblem(read)};
    if (auto record = ParseMuteRecord(read.bytes))
        return {Outcome::Found, std::move(*record), {}};
    return {Outcome::Damaged, {}, {}};
}

void WriteMuteRecord(const std::string& path, const MuteRecord& record) {
    WriteFileAtomically(path, FormatMuteRecord(record), AtLink::Replace);
}

bool RemoveMuteRecord(const std::string& path) {
    // A file already gone counts as removed, so a second call succeeds too.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}
