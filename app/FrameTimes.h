#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace citydrive_app {

// The wall time of each frame of a run and how many times the settings store was flushed in
// it, written at the end as one line per frame: "<microseconds> <flushes>". Frames that flush
// wait for the disk, so the file lets them be told apart from the rest.
class FrameTimes {
public:
    void Add(double wallSeconds, std::uint64_t flushes) { frames_.push_back({wallSeconds, flushes}); }
    // False when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;

private:
    struct Frame {
        double wallSeconds;
        std::uint64_t flushes;
    };
    std::vector<Frame> frames_;
};

}  // namespace citydrive_app
