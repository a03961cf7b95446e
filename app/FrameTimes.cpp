/*
 * Writes the collected frames as text, one line each, with wall time in microseconds and step
 * length in milliseconds, closing the file on every return.
 */
#include "app/FrameTimes.h"

#include <cstdio>
#include <memory>

namespace citydrive_app {

bool FrameTimes::Write(const std::filesystem::path& file) const {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "w"), &std::fclose);
    if (!out) return false;
    for (const Frame& f : frames_)
        if (std::fprintf(out.get(), "%.3f %llu %llu %d %g %.*s\n", f.wallSeconds * 1e6,
                         static_cast<unsigned long long>(f.flushes), static_cast<unsigned long long>(f.steps),
                         f.scene, static_cast<double>(f.stepSeconds) * 1000,
                         static_cast<int>(f.mission.size()), f.mission.data()) < 0)
            return false;
    // Buffered text can still fail to reach the file, so success waits for the flush.
    return std::fflush(out.get()) == 0;
}

}  // namespace citydrive_app
