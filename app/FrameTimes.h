#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace citydrive_app {

// What each frame of a run cost and what it did, written at the end as one line per frame:
// "<microseconds> <flushes> <steps> <scene> <step ms>": its wall time, how many times the settings
// store was flushed in it, how many physics steps it ran, the build index of the scene it ended in
// and the physics step length it ended with (20 ms on foot, 5 ms in a car or a race). Frames that
// flush wait for the disk, and the scene and the step length are most of what a frame costs (an
// empty menu world against the city, one step a frame on foot against three or four in a car), so
// the file lets each kind be told apart.
class FrameTimes {
public:
    struct Frame {
        double wallSeconds;
        std::uint64_t flushes;
        std::uint64_t steps;
        int scene;
        float stepSeconds;
    };
    void Add(const Frame& frame) { frames_.push_back(frame); }
    // False when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    std::vector<Frame> frames_;
};

}  // namespace citydrive_app
