#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lab/Bootstrap.h"
#include "lab/Profiles.h"

namespace {

using citydrive_lab::BootstrapMeanDifference;

TEST(Bootstrap, AConstantDifferenceHasNoSpread) {
    const auto d = BootstrapMeanDifference(std::vector<double>(20, 1.5), 3);
    EXPECT_DOUBLE_EQ(d.mean, 1.5);
    EXPECT_DOUBLE_EQ(d.low, 1.5);
    EXPECT_DOUBLE_EQ(d.high, 1.5);
    EXPECT_EQ(d.pairs, 20);
}

// Differences spread around 2 with a known spread: the interval holds the mean, comes near the
// normal interval (1.96 standard errors), and is the same for the same seed.
TEST(Bootstrap, TheIntervalCoversTheMeanAtTheExpectedWidth) {
    std::vector<double> differences;
    for (int i = 0; i < 400; ++i)
        differences.push_back(2 + (citydrive_lab::Fraction(citydrive_lab::Hash(i, 1)) - 0.5));
    double mean = 0;
    for (double d : differences) mean += d;
    mean /= static_cast<double>(differences.size());
    const double standardError = (1 / std::sqrt(12.0)) / std::sqrt(400.0);

    const auto d = BootstrapMeanDifference(differences, 8);
    EXPECT_NEAR(d.mean, mean, 1e-12);
    EXPECT_LT(d.low, mean);
    EXPECT_GT(d.high, mean);
    EXPECT_NEAR(d.high - d.low, 2 * 1.96 * standardError, 0.25 * 2 * 1.96 * standardError);
    const auto again = BootstrapMeanDifference(differences, 8);
    EXPECT_EQ(again.low, d.low);
    EXPECT_EQ(again.high, d.high);
}

TEST(Bootstrap, NoPairsGiveNoInterval) {
    const auto d = BootstrapMeanDifference({}, 1);
    EXPECT_EQ(d.pairs, 0);
    EXPECT_EQ(d.mean, 0);
}

}  // namespace
