#pragma once

#include <chrono>
#include <string>

// Small pieces the benchmarks share: a temporary folder, the clips ffmpeg makes, finding a program.

// A fresh folder under the temporary folder ($TMPDIR or /tmp), removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    // root + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes bytes to root/relative (making the folders on the way) and returns its path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string root;
};

// Runs an ffmpeg command line (the arguments after "ffmpeg -y"); throws when it fails.
void Ffmpeg(const std::string& arguments);

// The full path of a program found on $PATH; throws when there is none.
std::string FindProgram(const std::string& name);

using BenchClock = std::chrono::steady_clock;

inline double SecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}
