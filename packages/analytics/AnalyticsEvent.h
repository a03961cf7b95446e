#pragma once

#include <string>
#include <vector>

#include "packages/analytics/Parameter.h"

namespace packages::analytics {

// A logged event: its name and its parameters in the order they were given.
struct AnalyticsEvent {
    std::string name;
    std::vector<Parameter> parameters;

    // One JSON object on one line: {"name":"ad_impression","parameters":[{"name":"value","value":0.02}]}
    std::string ToJsonLine() const;
    // The value of the first parameter called `parameterName`, or nullptr.
    const Parameter* Find(const std::string& parameterName) const;
};

}  // namespace packages::analytics
