/*
 * Compares what the component registry knows about a type with the lists a test expects. Both
 * checks look the type up by name, then read its reflection data; the defaults check also makes an
 * instance and compares its values as JSON.
 */
#include "tests/support/ReflectedFields.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/ReflectionJson.h"
#include "engine/scene/ComponentRegistry.h"

namespace testing_support {

std::vector<std::string> FieldNames(const engine::StructType& type) {
    std::vector<std::string> names;
    for (const engine::FieldInfo& f : type.fields()) names.push_back(f.name);
    return names;
}

std::vector<std::string> OperationNames(const engine::StructType& type) {
    std::vector<std::string> names;
    for (const engine::OperationInfo& o : type.operations()) names.push_back(o.name);
    return names;
}

void ExpectRegisteredFields(const ComponentFields& expected) {
    const engine::ComponentType* type = engine::Components().FindType(expected.type);
    // A fatal assertion returns from this function, so the null type is never dereferenced below.
    ASSERT_NE(type, nullptr) << expected.type;
    EXPECT_EQ(FieldNames(*type->reflection), expected.fields) << expected.type;
}

void ExpectRegisteredDefaults(const ComponentDefaults& expected) {
    const engine::ComponentType* type = engine::Components().FindType(expected.type);
    ASSERT_NE(type, nullptr) << expected.type;
    const auto& fields = type->reflection->fields();
    // Sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(fields.size(), expected.fields.size()) << expected.type;
    auto fresh = type->create();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].name, expected.fields[i].first) << expected.type << " field " << i;
        // Each value is written out as JSON, so one comparison serves fields of every type.
        EXPECT_EQ(engine::WriteField(fields[i], type->Self(*fresh)), expected.fields[i].second)
            << expected.type << "." << fields[i].name;
    }
}

}  // namespace testing_support
