#include "packages/analytics/AnalyticsEvent.h"

#include <nlohmann/json.hpp>

namespace packages::analytics {

std::string AnalyticsEvent::ToJsonLine() const {
    // An array keeps the parameters in their order; an object would not.
    nlohmann::ordered_json line;
    line["name"] = name;
    line["parameters"] = nlohmann::ordered_json::array();
    for (const Parameter& p : parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = p.name;
        if (p.isText())
            entry["value"] = p.text();
        else
            entry["value"] = p.number();
        line["parameters"].push_back(std::move(entry));
    }
    // Invalid UTF-8 in a parameter is replaced rather than refused: an event is never lost to it.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const Parameter* AnalyticsEvent::Find(const std::string& parameterName) const {
    for (const Parameter& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

}  // namespace packages::analytics
