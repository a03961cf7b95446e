#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Reflection.h"

// The JSON form of reflected values, as content files, state dumps and bound calls write them.
// Only the code that reads or writes JSON includes this; components declare their fields through
// Reflection.h alone.
namespace engine {

// Turns a reference written in a content file into an object (another object of the same file
// by id, or an asset by name). Implemented by the content loader.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    virtual Object* ResolveReference(const nlohmann::json& value) = 0;
    // The same, except that an asset must already be known (described by an asset file or made
    // before) instead of being made on first mention: an operation's argument names one that exists.
    virtual Object* ResolveExisting(const nlohmann::json& value) { return ResolveReference(value); }
};

// A value as JSON text for a message. Never throws: texts from outside need not be valid UTF-8,
// and bytes that are not become replacement characters.
std::string JsonText(const nlohmann::json& value);

// How a reference is written in a state dump: the target's name, or null.
nlohmann::json DescribeReference(const Object* target);

// Reads a value of that shape over the one at `value`; on a ContentError the value is unchanged
// unless it is a struct, whose fields are read one by one.
void ReadValue(const ValueType& type, void* value, const nlohmann::json& j, ReferenceResolver& resolver);
nlohmann::json WriteValue(const ValueType& type, const void* value);

void ReadField(const FieldInfo& field, void* self, const nlohmann::json& j, ReferenceResolver& resolver);
// The same for a field written under `key` in a struct's object; an error names the field.
void ReadNamedField(const FieldInfo& field, const std::string& key, void* self, const nlohmann::json& j,
                    ReferenceResolver& resolver);
nlohmann::json WriteField(const FieldInfo& field, const void* self);

// An operation's reference argument: an existing object that `accepts` takes, or such a component
// on the object named; null for null.
Object* ReadExistingReference(const nlohmann::json& j, ReferenceResolver& resolver,
                              bool (*accepts)(const Object*));

namespace detail {
[[noreturn]] void ThrowOutOfRange(const nlohmann::json& j, const std::string& range);

// A whole number from min to max, or a ContentError.
std::int64_t ReadInteger(const nlohmann::json& j, std::int64_t min, std::int64_t max);
// A number whose size is at most max (infinities pass), or a ContentError.
double ReadFloating(const nlohmann::json& j, double max);

// The number as an M, or a ContentError when it is not one or lies outside what M holds: content
// never wraps round or turns into infinity.
template <class M>
M ReadNumber(const nlohmann::json& j) {
    using Limits = std::numeric_limits<M>;
    if constexpr (std::is_integral_v<M>) {
        static_assert(std::in_range<std::int64_t>(Limits::max()), "whole numbers are held in 64 signed bits");
        return static_cast<M>(ReadInteger(j, Limits::min(), Limits::max()));
    } else {
        return static_cast<M>(ReadFloating(j, static_cast<double>(Limits::max())));
    }
}

// A number for a part of a vector or colour; the message names the part.
float ReadFloat(const nlohmann::json& j, const char* what);
}  // namespace detail

}  // namespace engine
