/*
 * Chooses between brief and long runs, and prints their figures.
 */
#include "tests/support/Soak.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

bool LongSoak() {
    const char* soak = std::getenv("CITYDRIVE_SOAK");
    // Unset, empty or starting with 0 means brief; "1" means long.
    return soak && soak[0] != '\0' && soak[0] != '0';
}

void SoakFigure(const std::string& line) {
    std::printf("soak: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace testing_support
