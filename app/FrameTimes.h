#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace citydrive_app {

// What each frame of a run cost and what it did, written at the end as one line per frame:
// "<microseconds> <flushes> <steps> <scene> <step ms> <mission>": its wall time (to the
// nanosecond, so a quick frame does not read as none), how many times the settings store was
// flushed in it, how many physics steps it ran, the build index of the
// scene it ended in, the physics step length it ended with (20 ms on foot, 5 ms in a car or a
// race) and the kind of mission in play after it ("Racing", or "-" for none). Frames that flush
// wait for the disk, and the scene, the step length and the mission are most of what a frame
// costs (an empty menu world against the city, one step a frame on foot against three or four in
// a car, three cars on wheels in a race), so the file lets each kind be told apart.
class FrameTimes {
public:
    struct Frame {
        double wallSeconds;
        std::uint64_t flushes;
        std::uint64_t steps;
        int scene;
        float stepSeconds;
        std::string_view mission;  // a mission kind's name, or "-"
    };
    void Add(const Frame& frame) { frames_.push_back(frame); }
    // False when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    std::vector<Frame> frames_;
};

}  // namespace citydrive_app
