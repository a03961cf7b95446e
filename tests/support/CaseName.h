#pragma once

#include <string>

namespace testing_support {

// A parameterised test's name made from its case's description: the letters and digits, in order.
std::string CaseName(const char* description);

}  // namespace testing_support
