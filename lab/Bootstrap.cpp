/*
 * Estimates how far a mean of paired differences could vary by drawing many samples of the same
 * size from the data and reading two quantiles off their sorted means. No differences give zeros
 * throughout.
 */
#include "lab/Bootstrap.h"

#include <algorithm>
#include <cmath>

#include "lab/Profiles.h"

namespace citydrive_lab {

namespace {

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The value at share `q` of the sorted values, between neighbours.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    // For 2000 means and q = 0.025 this is 49.975, so the result lies 0.975 of the way from
    // element 49 to element 50.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    // At q = 1 there is no next element, so the last one serves as both neighbours.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (at - static_cast<double>(below));
}

}  // namespace

MeanDifference BootstrapMeanDifference(const std::vector<double>& differences, std::uint64_t seed,
                                       int resamples) {
    MeanDifference result;
    result.pairs = static_cast<int>(differences.size());
    result.mean = Mean(differences);
    if (differences.empty()) return result;
    std::vector<double> means;
    means.reserve(static_cast<std::size_t>(resamples));
    const std::uint64_t n = differences.size();
    for (int r = 0; r < resamples; ++r) {
        double sum = 0;
        for (std::uint64_t j = 0; j < n; ++j)
            sum += differences[Hash(seed, static_cast<std::uint64_t>(r), j, 7) % n];
        means.push_back(sum / static_cast<double>(n));
    }
    // Quantile reads by position and needs ascending order.
    std::sort(means.begin(), means.end());
    result.low = Quantile(means, 0.025);
    result.high = Quantile(means, 0.975);
    return result;
}

}  // namespace citydrive_lab
