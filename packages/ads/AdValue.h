#pragma once

#include <cstdint>
#include <string>

namespace packages::ads {

// The revenue of one impression, as the mobile ads SDK reports it.
struct AdValue {
    enum class Precision { Unknown, Estimated, PublisherProvided, Precise };

    std::int64_t value = 0;  // micros of the currency
    std::string currencyCode = "USD";
    Precision precision = Precision::Precise;
};

}  // namespace packages::ads
