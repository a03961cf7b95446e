/*
 * Converts reflected values to and from JSON by switching on the kind in a ValueType. Lists and
 * structs recurse: ReadValue goes through ReadList or StructType::Read back to itself, and
 * WriteValue does the same on the way out. Bad input is thrown as a ContentError, and the
 * enclosing list or field catches it, puts its index or name in front and throws it on, so the
 * final message reads as a path to the bad value. References go through the ReferenceResolver and
 * are then checked against the field's type.
 */
#include "engine/core/ReflectionJson.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"

namespace engine {

using nlohmann::json;

// The keys present in the JSON drive the loop, so a field that is not mentioned keeps its current
// value. An unknown key is an error, and fields read before it stay written.
void StructType::Read(void* dst, const json& object, ReferenceResolver& resolver) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const FieldInfo* f = Find(it.key());
        if (!f) throw ContentError("no field \"" + it.key() + "\"");
        ReadNamedField(*f, it.key(), dst, it.value(), resolver);
    }
}

// Unlike Read, this goes through the declared fields, so each one appears in the output whatever
// its value.
json StructType::Write(const void* src) const {
    json out = json::object();
    for (const FieldInfo& f : fields_) out[f.name] = WriteField(f, src);
    return out;
}

std::string JsonText(const json& value) {
    // An indent of -1 keeps the text on one line. The default error handler would throw on invalid
    // UTF-8, and this runs while other errors are being reported.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

json DescribeReference(const Object* target) {
    if (!target) return nullptr;
    if (auto* o = dynamic_cast<const GameObject*>(target)) return o->name;
    // A component has no name of its own here, so it is written as its object's name and its type,
    // in the form "Door:Light".
    if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().name + ":" + c->type().name;
    if (auto* a = dynamic_cast<const Asset*>(target)) return a->ReferenceText();
    return "<object>";
}

namespace detail {
void ThrowOutOfRange(const json& j, const std::string& range) {
    throw ContentError(JsonText(j) + " is out of range (" + range + ")");
}

// The bounds are inclusive. The test is on how the JSON number is stored, so 3.0 is refused as not
// whole although its value is.
std::int64_t ReadInteger(const json& j, std::int64_t min, std::int64_t max) {
    if (!j.is_number()) throw ContentError("expected a number");
    if (!j.is_number_integer()) throw ContentError("expected a whole number");
    // Unsigned numbers are compared as unsigned, because one above the signed 64-bit maximum would
    // turn negative in get<std::int64_t>() and could slip under max. That branch tests max alone
    // and so relies on min being 0 or less and max not being negative. With 0 to 255, a parsed 300
    // fails the first test and -1 fails the second.
    const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                                             : j.get<std::int64_t>() >= min && j.get<std::int64_t>() <= max;
    if (!fits) ThrowOutOfRange(j, std::to_string(min) + " to " + std::to_string(max));
    return j.get<std::int64_t>();
}

double ReadFloating(const json& j, double max) {
    // Read by the number's own kind: the general conversion's checks were most of the cost of a
    // scene's floats, vectors and colours. The value is the same.
    double value;
    if (j.is_number_float())
        value = j.get_ref<const json::number_float_t&>();
    else if (j.is_number_unsigned())
        value = static_cast<double>(j.get_ref<const json::number_unsigned_t&>());
    else if (j.is_number_integer())
        value = static_cast<double>(j.get_ref<const json::number_integer_t&>());
    else
        throw ContentError("expected a number");
    // Only finite values are measured against max, so infinities and NaN pass through. For a float
    // field, 1e39 is finite but above the largest float (about 3.4e38), so it throws here instead
    // of reaching the narrowing cast in ReadNumber.
    if (std::isfinite(value) && std::fabs(value) > max) ThrowOutOfRange(j, "the range of a float");
    return value;
}

// Puts the part's name in front of the error, as in "y: expected a number".
float ReadFloat(const json& j, const char* what) {
    try {
        return ReadNumber<float>(j);
    } catch (const ContentError& e) {
        throw ContentError(std::string(what) + ": " + e.what());
    }
}
}  // namespace detail

namespace {

// The first component on the object that `accepts` takes.
Object* ComponentOnObject(Object* object, bool (*accepts)(const Object*)) {
    // A null object also ends here, since dynamic_cast of null gives null; ReadReference relies on
    // that when the resolver finds nothing.
    auto* o = dynamic_cast<GameObject*>(object);
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (accepts(c.get())) return c.get();
    return nullptr;
}

// A reference names the target itself or an object that carries it as a component.
Object* ReadReference(const json& j, ReferenceResolver& resolver, bool (*accepts)(const Object*),
                      Object* (ReferenceResolver::*resolve)(const json&)) {
    // JSON null clears a reference without asking the resolver, so null is a valid value for a
    // field of any reference type.
    if (j.is_null()) return nullptr;
    Object* o = (resolver.*resolve)(j);
    // The object itself is preferred; its components are searched only when it is not accepted. An
    // unresolved reference leaves target null too, and gets the same error as one of the wrong
    // type.
    Object* target = o && accepts(o) ? o : ComponentOnObject(o, accepts);
    if (!target) throw ContentError("reference " + JsonText(j) + " is not of the field's type");
    return target;
}

// Both sizes are inclusive: a colour passes 3 and 4, a vector passes the same number twice.
void ExpectArray(const json& j, std::size_t minSize, std::size_t maxSize, const char* what) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize)
        throw ContentError(std::string("expected ") + what);
}

// Accepts a number, or a name when the enum has names. A name's position in the list is its value,
// and matching is exact, including case.
void ReadEnum(const ValueType& type, void* value, const json& j) {
    if (j.is_number_integer()) {
        const std::int64_t i = detail::ReadInteger(j, type.min, type.max);
        // The names narrow the range further than min and max do. With three names, 2 is accepted
        // and 3 is refused as outside "0 to 2". The check for empty names also keeps size() - 1
        // from wrapping.
        if (!type.names.empty() && (i < 0 || static_cast<std::size_t>(i) >= type.names.size()))
            detail::ThrowOutOfRange(j, "0 to " + std::to_string(type.names.size() - 1));
        type.setInteger(value, i);
        return;
    }
    if (!type.names.empty() && j.is_string()) {
        for (std::size_t i = 0; i < type.names.size(); ++i) {
            if (type.names[i] == j.get<std::string>()) {
                type.setInteger(value, static_cast<std::int64_t>(i));
                return;
            }
        }
        throw ContentError("unknown value \"" + j.get<std::string>() + "\"");
    }
    throw ContentError("expected an enum value");
}

void ReadList(const ValueType& type, void* value, const json& j, ReferenceResolver& resolver) {
    if (!j.is_array()) throw ContentError("expected a list");
    // The list's type sizes the container and calls back once per element to fill it. An error in
    // the third element comes out with "[2]: " in front, after any prefixes added deeper down.
    type.assign(value, j.size(), [&](void* element, std::size_t i) {
        try {
            ReadValue(*type.element, element, j[i], resolver);
        } catch (const ContentError& e) {
            throw ContentError("[" + std::to_string(i) + "]: " + e.what());
        }
    });
}

}  // namespace

// The value must point to an object of exactly the type that the kind stands for, as the casts
// below are unchecked. Scalar and vector cases finish converting before they assign, so an error
// leaves the old value in place.
void ReadValue(const ValueType& type, void* value, const json& j, ReferenceResolver& resolver) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (!j.is_boolean()) throw ContentError("expected true or false");
            *static_cast<bool*>(value) = j.get<bool>();
            return;
        case ValueKind::Integer:
            type.setInteger(value, detail::ReadInteger(j, type.min, type.max));
            return;
        case ValueKind::Float:
            *static_cast<float*>(value) = detail::ReadNumber<float>(j);
            return;
        case ValueKind::Double:
            *static_cast<double*>(value) = detail::ReadNumber<double>(j);
            return;
        case ValueKind::Text:
            if (!j.is_string()) throw ContentError("expected a text");
            *static_cast<std::string*>(value) = j.get<std::string>();
            return;
        case ValueKind::Enum:
            ReadEnum(type, value, j);
            return;
        case ValueKind::Vector2:
            // Both parts are read before the assignment, so a bad y does not leave a new x behind.
            ExpectArray(j, 2, 2, "[x, y]");
            *static_cast<Vector2*>(value) = {detail::ReadFloat(j[0], "x"), detail::ReadFloat(j[1], "y")};
            return;
        case ValueKind::Vector3:
            ExpectArray(j, 3, 3, "[x, y, z]");
            *static_cast<Vector3*>(value) = {detail::ReadFloat(j[0], "x"), detail::ReadFloat(j[1], "y"),
                                             detail::ReadFloat(j[2], "z")};
            return;
        case ValueKind::Quaternion:
            // Content gives rotations as three angles, not as the four parts of a quaternion.
            ExpectArray(j, 3, 3, "Euler angles [x, y, z] in degrees");
            *static_cast<Quaternion*>(value) = Quaternion::Euler(
                detail::ReadFloat(j[0], "x"), detail::ReadFloat(j[1], "y"), detail::ReadFloat(j[2], "z"));
            return;
        case ValueKind::Color:
            // Alpha may be left out and is then 1, so [1, 0, 0] reads the same as [1, 0, 0, 1].
            ExpectArray(j, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
            *static_cast<Color*>(value) = {detail::ReadFloat(j[0], "r"), detail::ReadFloat(j[1], "g"),
                                           detail::ReadFloat(j[2], "b"),
                                           j.size() == 4 ? detail::ReadFloat(j[3], "a") : 1.0f};
            return;
        case ValueKind::Reference:
            type.setTarget(value,
                           ReadReference(j, resolver, type.accepts, &ReferenceResolver::ResolveReference));
            return;
        case ValueKind::List:
            ReadList(type, value, j, resolver);
            return;
        case ValueKind::Struct:
            if (!j.is_object()) throw ContentError("expected an object");
            // The struct is filled in place, field by field, so an error midway keeps the fields
            // already read.
            type.structType().Read(value, j, resolver);
            return;
        case ValueKind::Custom:
            type.read(value, j, resolver);
            return;
    }
}

// The counterpart of ReadValue, with the same demand that the value really is of the kind's type.
json WriteValue(const ValueType& type, const void* value) {
    switch (type.kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(value);
        case ValueKind::Integer: {
            const std::int64_t i = type.getInteger(value);
            // getInteger returns a signed number for every integer type; the cast makes the JSON
            // number unsigned where the field is.
            if (type.isUnsigned) return static_cast<std::uint64_t>(i);
            return i;
        }
        case ValueKind::Float:
            return *static_cast<const float*>(value);
        case ValueKind::Double:
            return *static_cast<const double*>(value);
        case ValueKind::Text:
            return *static_cast<const std::string*>(value);
        case ValueKind::Enum: {
            const std::int64_t i = type.getInteger(value);
            // A value with no matching name is written as a number, which covers every value of an
            // enum that has no names.
            if (i >= 0 && static_cast<std::size_t>(i) < type.names.size())
                return std::string(type.names[static_cast<std::size_t>(i)]);
            return static_cast<int>(i);
        }
        case ValueKind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(value);
            return json::array({v.x, v.y});
        }
        case ValueKind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(value);
            return json::array({v.x, v.y, v.z});
        }
        case ValueKind::Quaternion: {
            // Written as the same three angles that ReadValue takes, not as the quaternion's own
            // parts.
            const Vector3 e = static_cast<const Quaternion*>(value)->eulerAngles();
            return json::array({e.x, e.y, e.z});
        }
        case ValueKind::Color: {
            const auto& c = *static_cast<const Color*>(value);
            // Alpha is always written, even when it is the 1 that reading would supply.
            return json::array({c.r, c.g, c.b, c.a});
        }
        case ValueKind::Reference:
            return DescribeReference(type.getTarget(value));
        case ValueKind::List: {
            json out = json::array();
            const std::size_t count = type.size(value);
            for (std::size_t i = 0; i < count; ++i)
                out.push_back(WriteValue(*type.element, type.at(value, i)));
            return out;
        }
        case ValueKind::Struct:
            return type.structType().Write(value);
        case ValueKind::Custom: {
            // Starts as JSON null, which is the result if the custom writer sets nothing.
            json out;
            type.write(value, out);
            return out;
        }
    }
    // Reached only if the kind matches none of the cases.
    return nullptr;
}

void ReadField(const FieldInfo& field, void* self, const json& j, ReferenceResolver& resolver) {
    // The member is reached through WriteMember instead of a plain pointer, so the field's own way
    // of storing a value applies; WriteField uses MemberOf, as it only looks.
    field.WriteMember(self, [&](void* member) { ReadValue(*field.value, member, j, resolver); });
}

void ReadNamedField(const FieldInfo& field, const std::string& key, void* self, const json& j,
                    ReferenceResolver& resolver) {
    try {
        ReadField(field, self, j, resolver);
    } catch (const ContentError& e) {
        // Prefixes from nested levels add up, for example: field "items": [2]: field "speed":
        // expected a number.
        throw ContentError("field \"" + key + "\": " + e.what());
    }
}

json WriteField(const FieldInfo& field, const void* self) {
    return WriteValue(*field.value, field.MemberOf(self));
}

// Differs from a field's reference only in the resolver method passed on, ResolveExisting; the
// null and type rules are the same.
Object* ReadExistingReference(const json& j, ReferenceResolver& resolver, bool (*accepts)(const Object*)) {
    return ReadReference(j, resolver, accepts, &ReferenceResolver::ResolveExisting);
}

}  // namespace engine
