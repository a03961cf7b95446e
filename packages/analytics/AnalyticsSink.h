#pragma once

#include <filesystem>
#include <fstream>
#include <vector>

#include "packages/analytics/AnalyticsEvent.h"

namespace packages::analytics {

// Where logged events go.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(const AnalyticsEvent& event) = 0;
};

// Keeps every event in memory, for tests and runs without a save folder.
class MemorySink : public AnalyticsSink {
public:
    void Write(const AnalyticsEvent& event) override { events_.push_back(event); }
    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void Clear() { events_.clear(); }

private:
    std::vector<AnalyticsEvent> events_;
};

// Appends each event as one JSON line to a file, flushed after every line, so a crash loses at
// most the line being written. The file's folder is created if missing. Throws
// std::runtime_error when the file cannot be opened for appending.
class JsonLinesFileSink : public AnalyticsSink {
public:
    explicit JsonLinesFileSink(std::filesystem::path file);
    void Write(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace packages::analytics
