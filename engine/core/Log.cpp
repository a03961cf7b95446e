/*
 * Sends each log line either to the innermost live LogCapture, which stores it with its channel,
 * or to stdout or stderr with a newline added. Both sides meet in activeCapture, the head of a
 * chain of captures linked through outer_.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogCapture* activeCapture = nullptr;
}  // namespace

void Log::Info(std::string_view line) {
    if (activeCapture) {
        activeCapture->lines_.push_back({LogChannel::Engine, std::string(line)});
        return;
    }
    // The length is passed because a string_view need not end in a null character.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void Log::Error(std::string_view line) {
    if (activeCapture) {
        activeCapture->lines_.push_back({LogChannel::Error, std::string(line)});
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

LogCapture::LogCapture() : outer_(activeCapture) {
    activeCapture = this;
}

LogCapture::~LogCapture() {
    // Captures must end in reverse order of their start; ending an outer one first would unhook
    // the inner one while it is still alive.
    activeCapture = outer_;
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.channel == LogChannel::Engine) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> out;
    for (const Line& l : lines_)
        if (l.channel == LogChannel::Error) out.push_back(l.text);
    return out;
}

std::size_t LogCapture::Count(std::string_view text) const {
    std::size_t n = 0;
    for (const Line& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace engine
