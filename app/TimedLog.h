#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace engine {
struct TimeState;
}

namespace citydrive_app {

// Prints the engine's log lines with the frame, game time and real time they were written in:
//   [frame 120 game 1.983 real 2.000] Level Completed
// Engine lines go to `out`, error lines to `err`. Lines are collected while a frame runs and
// printed after it, so a frame's lines carry the clocks that the frame's code saw.
class TimedLog {
public:
    TimedLog(std::FILE* out, std::FILE* err, bool quiet) : out_(out), err_(err), quiet_(quiet) {}

    // Prints and forgets what was logged since the last call.
    void Flush(const engine::TimeState& time);

    static std::string Stamp(std::uint64_t frame, double gameTime, double realTime);

private:
    engine::LogCapture capture_;
    std::FILE* out_;
    std::FILE* err_;
    bool quiet_;
};

}  // namespace citydrive_app
