#pragma once

#include <string>

namespace testing_support {

// Harnesses that run briefly in the test suite and at length under `./run soak`, which sets
// CITYDRIVE_SOAK. Either way they print their figures as lines starting "soak: ".
bool LongSoak();

template <class T>
T SoakLength(T brief, T soak) {
    return LongSoak() ? soak : brief;
}

void SoakFigure(const std::string& line);

}  // namespace testing_support
