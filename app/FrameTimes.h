#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace citydrive_app {

// The wall time of each frame of a run, how many times the settings store was flushed in it, how
// many physics steps it ran and the build index of the scene it ran in, written at the end as one
// line per frame: "<microseconds> <flushes> <steps> <scene>". Frames that flush wait for the disk,
// and the steps and the scene are most of what a frame costs (an empty menu world against the city,
// one step on foot against three or four in a car), so the file lets each kind be told apart.
class FrameTimes {
public:
    void Add(double wallSeconds, std::uint64_t flushes, std::uint64_t steps, int scene) {
        frames_.push_back({wallSeconds, flushes, steps, scene});
    }
    // False when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    struct Frame {
        double wallSeconds;
        std::uint64_t flushes;
        std::uint64_t steps;
        int scene;
    };
    std::vector<Frame> frames_;
};

}  // namespace citydrive_app
