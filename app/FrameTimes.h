#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace citydrive_app {

// The wall time of each frame of a run, how many times the settings store was flushed in it and
// the time scale it ran at, written at the end as one line per frame:
// "<microseconds> <flushes> <time scale>". Frames that flush wait for the disk, and frames at
// scale 0 (paused, behind a full-screen ad) step nothing, so the file lets both be told apart.
class FrameTimes {
public:
    void Add(double wallSeconds, std::uint64_t flushes, float timeScale) {
        frames_.push_back({wallSeconds, flushes, timeScale});
    }
    // False when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    struct Frame {
        double wallSeconds;
        std::uint64_t flushes;
        float timeScale;
    };
    std::vector<Frame> frames_;
};

}  // namespace citydrive_app
