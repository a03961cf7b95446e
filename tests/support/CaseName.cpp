/*
 * Filters a description into a name fit for a test: "no brake, 2" becomes "nobrake2".
 */
#include "tests/support/CaseName.h"

#include <cctype>

namespace testing_support {

std::string CaseName(const char* description) {
    std::string name;
    // The cast matters because isalnum is undefined for negative char values.
    for (const char* p = description; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

}  // namespace testing_support
