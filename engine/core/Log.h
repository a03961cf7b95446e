#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogChannel { Engine, Error };

// The engine log and the error log. Lines go to stdout and stderr unless a capture is alive,
// in which case they are recorded in order and not printed.
class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
};

// Records every line of both channels while alive (captures nest; the innermost one records).
class LogCapture {
public:
    struct Line {
        LogChannel channel;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& all() const { return lines_; }
    std::vector<std::string> lines() const;   // engine log only
    std::vector<std::string> errors() const;  // error log only
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    std::size_t Count(std::string_view text) const;  // lines equal to text, both channels
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<Line> lines_;
    LogCapture* outer_ = nullptr;
};

}  // namespace engine
