/*
 * Draws a one-line progress display that overwrites itself. The constructor starts the clock and
 * decides once whether the output is a terminal; Update formats the current counts through Line,
 * and Finish ends the line after the last Update.
 */
#include "lab/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace citydrive_lab {

namespace {

constexpr int kWidth = 30;  // characters of the bar

std::string Clock(double seconds) {
    // Minutes are not split into hours: 125 seconds gives "2:05" and 3600 gives "60:00".
    const long total = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* out, int players, int sessions)
    : out_(out),
      terminal_(out && isatty(fileno(out))),
      players_(players),
      sessions_(sessions),
      start_(std::chrono::steady_clock::now()) {}

std::string ProgressBar::Line(int playersDone, int players, int sessionsDone, int sessions, double elapsed) {
    const double share = sessions > 0 ? static_cast<double>(sessionsDone) / sessions : 1;
    // Cut down, so the bar fills only when all sessions are done. sessionsDone must not exceed
    // sessions, or the count of dots turns negative.
    const int filled = static_cast<int>(share * kWidth);
    std::string line = "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] ";
    const double rate = elapsed > 0 ? sessionsDone / elapsed : 0;
    char text[160];
    std::snprintf(text, sizeof text, "players %d/%d  sessions %d/%d  %.1f sessions/s  ", playersDone, players,
                  sessionsDone, sessions, rate);
    line += text;
    // The average rate so far is assumed to hold: 50 of 100 sessions in 10 seconds is 5 a second,
    // so "left 0:10".
    line += sessionsDone > 0 ? "left " + Clock((sessions - sessionsDone) / rate) : "left --:--";
    return line;
}

void ProgressBar::Update(int playersDone, int sessionsDone) {
    if (!terminal_) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string line = Line(playersDone, players_, sessionsDone, sessions_, elapsed);
    // The return goes back to the line's start, and the escape code erases what a longer earlier
    // line left behind.
    std::fprintf(out_, "\r%s\033[K", line.c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (terminal_ && drawn_) std::fputc('\n', out_);
}

}  // namespace citydrive_lab
