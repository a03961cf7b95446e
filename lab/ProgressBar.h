#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace citydrive_lab {

// The lab's line on the terminal: players done, sessions per second and the time left, redrawn
// in place. Writes nothing when `out` is not a terminal, so logs and pipes stay clean.
class ProgressBar {
public:
    ProgressBar(std::FILE* out, int players, int sessions);

    void Update(int playersDone, int sessionsDone);
    // Leaves the last state on its own line.
    void Finish();

    // The line itself, for `elapsed` wall seconds.
    static std::string Line(int playersDone, int players, int sessionsDone, int sessions, double elapsed);

private:
    std::FILE* out_;
    bool terminal_;
    int players_;
    int sessions_;
    std::chrono::steady_clock::time_point start_;
    bool drawn_ = false;
};

}  // namespace citydrive_lab
