/*
 * Prints the captured log lines, all under one stamp per call, so Flush has to run before the
 * clocks move on to the next frame.
 */
#include "app/TimedLog.h"

#include "engine/core/Format.h"
#include "engine/core/Time.h"

namespace citydrive_app {

std::string TimedLog::Stamp(std::uint64_t frame, double gameTime, double realTime) {
    std::string s = "[frame ";
    engine::Format::AppendInt(s, static_cast<std::int64_t>(frame));
    s += " game ";
    engine::Format::AppendFixed(s, gameTime, 3);
    s += " real ";
    engine::Format::AppendFixed(s, realTime, 3);
    s += "] ";
    return s;
}

void TimedLog::Flush(const engine::TimeState& time) {
    if (capture_.all().empty()) return;
    const std::string stamp = Stamp(time.frameCount, time.time, time.realtime);
    for (const engine::LogCapture::Line& line : capture_.all()) {
        const bool error = line.channel == engine::LogChannel::Error;
        // A line skipped here is gone for good, since Clear below forgets it too.
        if (quiet_ && !error) continue;
        std::FILE* to = error ? err_ : out_;
        std::fputs(stamp.c_str(), to);
        // Written by length, so a null character inside the text does not cut the line short.
        std::fwrite(line.text.data(), 1, line.text.size(), to);
        std::fputc('\n', to);
    }
    capture_.Clear();
    // A reader on a pipe sees each frame's lines as they happen, not when a buffer fills.
    std::fflush(out_);
    std::fflush(err_);
}

}  // namespace citydrive_app
