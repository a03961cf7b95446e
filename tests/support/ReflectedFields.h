#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Reflection.h"

namespace testing_support {

// The names of a reflected type's fields, in declaration order.
std::vector<std::string> FieldNames(const engine::StructType& type);

// The names of the operations a reflected type offers to content and animation events.
std::vector<std::string> OperationNames(const engine::StructType& type);

// A component as content files name it, with its fields in declaration order.
struct ComponentFields {
    const char* type;
    std::vector<std::string> fields;
};

// Checks that the component is registered under its name with exactly these fields, in order.
void ExpectRegisteredFields(const ComponentFields& expected);

// A component as content files name it, with its fields in declaration order and the value each
// has on a freshly made instance.
struct ComponentDefaults {
    const char* type;
    std::vector<std::pair<const char*, nlohmann::json>> fields;
};

// Checks that the component is registered under its name with exactly these fields, in order, and
// that a fresh instance holds these values.
void ExpectRegisteredDefaults(const ComponentDefaults& expected);

}  // namespace testing_support
