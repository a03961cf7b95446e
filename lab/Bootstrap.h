#pragma once

#include <cstdint>
#include <vector>

namespace citydrive_lab {

// The mean of paired differences and its percentile bootstrap interval.
struct MeanDifference {
    double mean = 0;
    double low = 0;   // 2.5th percentile of the resampled means
    double high = 0;  // 97.5th percentile
    int pairs = 0;
};

// Resamples `differences` (one per player, variant minus baseline) with replacement `resamples`
// times, each draw from the seeded hash, so the interval is the same on every machine.
MeanDifference BootstrapMeanDifference(const std::vector<double>& differences, std::uint64_t seed,
                                       int resamples = 2000);

}  // namespace citydrive_lab
