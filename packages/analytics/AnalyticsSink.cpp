/*
 * Opens the event file for appending, making its folder first, then writes each event as a JSON
 * line and flushes it.
 */
#include "packages/analytics/AnalyticsSink.h"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace packages::analytics {

JsonLinesFileSink::JsonLinesFileSink(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.has_parent_path()) {
        // If the folder cannot be made, the open below fails and its exception names the file.
        std::error_code ignored;
        std::filesystem::create_directories(file_.parent_path(), ignored);
    }
    out_.open(file_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_)
        throw std::runtime_error("cannot open the analytics file " + file_.string() + " for appending");
}

void JsonLinesFileSink::Write(const AnalyticsEvent& event) {
    out_ << event.ToJsonLine() << '\n';
    out_.flush();
}

}  // namespace packages::analytics
