#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;
class Component;

// A content file that does not say what its fields need. The message names the field; the
// loader adds the file and the object.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Maps the objects of a copied hierarchy to their copies, so references inside it follow.
using RemapTable = std::unordered_map<const Object*, Object*>;

// Called with the target of every live reference a value holds.
using RefVisitor = std::function<void(const Object*)>;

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

// Finds a component of type T on a game object without reflection knowing GameObject's layout.
Object* ComponentOnObject(Object* object, bool (*isWanted)(const Object*));

// A value as JSON text for a message. Never throws: texts from outside need not be valid UTF-8,
// and bytes that are not become replacement characters.
std::string JsonText(const nlohmann::json& value);

// How a reference is written in a state dump: the target's name, or null.
nlohmann::json DescribeReference(const Object* target);

// Optional names for an enum in content files: specialise with a `static constexpr
// std::array<std::string_view, N> names` whose index is the value. Without one, values are ints.
template <class E>
struct EnumNames;

template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::names;
};

template <class T>
concept Reflected = requires(T& t) {
    T::Reflect;
};

// One argument of an operation; a reference argument names an object, a component or an asset.
using OperationArgument = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

enum class ArgumentKind { None, Int, Float, Bool, Text, Reference };

// What one parameter of an operation takes.
struct ParameterInfo {
    ArgumentKind kind = ArgumentKind::None;
    // For a reference: whether an object is of the parameter's type, how content names one
    // ("a clip (\"clip:Name\")"), and how a reference written in content is read.
    bool (*accepts)(const Object*) = nullptr;
    std::string description;  // also for an enum with names, whose values are 0 to valueCount - 1
    std::optional<int> valueCount;
    Object* (*read)(const nlohmann::json& value, ReferenceResolver& resolver) = nullptr;
};

// An operation that a control, an animation event or a program may call by name with up to two
// arguments.
struct OperationInfo {
    static constexpr std::size_t MaxParameters = 2;

    std::string name;
    std::vector<ParameterInfo> parameters;
    // Called with one fitting argument per parameter.
    std::function<void(void* self, const OperationArgument* arguments)> call;
};

struct FieldInfo {
    std::string name;
    std::function<void(const void* src, void* dst)> copy;
    std::function<void(void* dst, const RemapTable&)> remap;        // empty when the field holds no refs
    std::function<void(const void* src, const RefVisitor&)> visit;  // likewise
    std::function<void(void* dst, const nlohmann::json&, ReferenceResolver&)> read;
    std::function<nlohmann::json(const void* src)> write;
};

// The reflected fields of one class, in declaration order (base classes first).
class StructType {
public:
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* Find(std::string_view name) const;
    const std::vector<OperationInfo>& operations() const { return operations_; }
    const OperationInfo* FindOperation(std::string_view name) const;
    bool holdsRefs() const { return holdsRefs_; }

    void CopyFields(const void* src, void* dst) const;
    void Remap(void* dst, const RemapTable& table) const;
    void VisitRefs(const void* src, const RefVisitor& visitor) const;
    void Read(void* dst, const nlohmann::json& object, ReferenceResolver& resolver) const;
    nlohmann::json Write(const void* src) const;

    template <class T>
    static const StructType& Of();

private:
    template <class T>
    friend class Reflector;
    std::vector<FieldInfo> fields_;
    std::vector<OperationInfo> operations_;
    bool holdsRefs_ = false;
};

// How one field type is copied, remapped, read and written.
template <class M, class Enable = void>
struct FieldTraits;

namespace detail {
[[noreturn]] void ThrowOutOfRange(const nlohmann::json& j, const std::string& range);

// The number as an M, or a ContentError when it is not one or lies outside what M holds: content
// never wraps round or turns into infinity.
template <class M>
M ReadNumber(const nlohmann::json& j) {
    if (!j.is_number()) throw ContentError("expected a number");
    if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer()) throw ContentError("expected a whole number");
        const bool fits = j.is_number_unsigned() ? std::in_range<M>(j.get<std::uint64_t>())
                                                 : std::in_range<M>(j.get<std::int64_t>());
        if (!fits)
            ThrowOutOfRange(j, std::to_string(std::numeric_limits<M>::min()) + " to " +
                                   std::to_string(std::numeric_limits<M>::max()));
        return j.is_number_unsigned() ? static_cast<M>(j.get<std::uint64_t>())
                                      : static_cast<M>(j.get<std::int64_t>());
    } else {
        const double value = j.get<double>();
        if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<M>::max()))
            ThrowOutOfRange(j, "the range of a float");
        return static_cast<M>(value);
    }
}
}  // namespace detail

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M>>> {
    static constexpr bool holdsRefs = false;
    static void Remap(M&, const RemapTable&) {}
    static void Read(M& v, const nlohmann::json& j, ReferenceResolver&) {
        if constexpr (std::is_same_v<M, bool>) {
            if (!j.is_boolean()) throw ContentError("expected true or false");
            v = j.get<bool>();
        } else {
            v = detail::ReadNumber<M>(j);
        }
    }
    static nlohmann::json Write(const M& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool holdsRefs = false;
    static void Remap(std::string&, const RemapTable&) {}
    static void Read(std::string& v, const nlohmann::json& j, ReferenceResolver&) {
        if (!j.is_string()) throw ContentError("expected a text");
        v = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool holdsRefs = false;
    static void Remap(E&, const RemapTable&) {}
    static void Read(E& v, const nlohmann::json& j, ReferenceResolver&) {
        if (j.is_number_integer()) {
            const auto value = detail::ReadNumber<std::underlying_type_t<E>>(j);
            if constexpr (HasEnumNames<E>) {
                if (value < 0 || static_cast<std::size_t>(value) >= EnumNames<E>::names.size())
                    detail::ThrowOutOfRange(j, "0 to " + std::to_string(EnumNames<E>::names.size() - 1));
            }
            v = static_cast<E>(value);
            return;
        }
        if constexpr (HasEnumNames<E>) {
            if (j.is_string()) {
                const auto& names = EnumNames<E>::names;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (names[i] == j.get<std::string>()) {
                        v = static_cast<E>(i);
                        return;
                    }
                }
                throw ContentError("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        throw ContentError("expected an enum value");
    }
    static nlohmann::json Write(const E& v) {
        if constexpr (HasEnumNames<E>) {
            const auto i = static_cast<std::size_t>(v);
            if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
        }
        return static_cast<int>(v);
    }
};

namespace detail {
float ReadFloat(const nlohmann::json& j, const char* key);
}

template <>
struct FieldTraits<Vector3> {
    static constexpr bool holdsRefs = false;
    static void Remap(Vector3&, const RemapTable&) {}
    static void Read(Vector3& v, const nlohmann::json& j, ReferenceResolver&);
    static nlohmann::json Write(const Vector3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Vector2> {
    static constexpr bool holdsRefs = false;
    static void Remap(Vector2&, const RemapTable&) {}
    static void Read(Vector2& v, const nlohmann::json& j, ReferenceResolver&);
    static nlohmann::json Write(const Vector2& v) { return nlohmann::json::array({v.x, v.y}); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quaternion> {
    static constexpr bool holdsRefs = false;
    static void Remap(Quaternion&, const RemapTable&) {}
    static void Read(Quaternion& v, const nlohmann::json& j, ReferenceResolver&);
    static nlohmann::json Write(const Quaternion& v);
};

template <>
struct FieldTraits<Color> {
    static constexpr bool holdsRefs = false;
    static void Remap(Color&, const RemapTable&) {}
    static void Read(Color& v, const nlohmann::json& j, ReferenceResolver&);
    static nlohmann::json Write(const Color& v) { return nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool holdsRefs = true;
    static void Remap(Ref<T>& v, const RemapTable& table) {
        const Object* target = v.get();
        if (!target) return;
        auto it = table.find(target);
        if (it != table.end()) v = Ref<T>(static_cast<T*>(it->second));
    }
    static void Visit(const Ref<T>& v, const RefVisitor& visitor) {
        if (const Object* target = v.get()) visitor(target);
    }
    static void Read(Ref<T>& v, const nlohmann::json& j, ReferenceResolver& resolver) {
        ReadWith(v, j, resolver, &ReferenceResolver::ResolveReference);
    }
    static void ReadWith(Ref<T>& v, const nlohmann::json& j, ReferenceResolver& resolver,
                         Object* (ReferenceResolver::*resolve)(const nlohmann::json&)) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        Object* o = (resolver.*resolve)(j);
        T* t = dynamic_cast<T*>(o);
        if (!t && o) {
            t = static_cast<T*>(
                ComponentOnObject(o, [](const Object* c) { return dynamic_cast<const T*>(c) != nullptr; }));
        }
        if (!t) throw ContentError("reference " + JsonText(j) + " is not of the field's type");
        v = Ref<T>(t);
    }
    static nlohmann::json Write(const Ref<T>& v) { return DescribeReference(v.get()); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr bool holdsRefs = FieldTraits<E>::holdsRefs;
    static void Remap(std::vector<E>& v, const RemapTable& table) {
        if constexpr (holdsRefs)
            for (E& e : v) FieldTraits<E>::Remap(e, table);
    }
    static void Visit(const std::vector<E>& v, const RefVisitor& visitor) {
        if constexpr (holdsRefs)
            for (const E& e : v) FieldTraits<E>::Visit(e, visitor);
    }
    static void Read(std::vector<E>& v, const nlohmann::json& j, ReferenceResolver& resolver) {
        if (!j.is_array()) throw ContentError("expected a list");
        std::vector<E> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldTraits<E>::Read(out[i], j[i], resolver);
            } catch (const ContentError& e) {
                throw ContentError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static nlohmann::json Write(const std::vector<E>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const E& e : v) out.push_back(FieldTraits<E>::Write(e));
        return out;
    }
};

template <Reflected S>
requires(!std::is_base_of_v<Object, S>) struct FieldTraits<S> {
    static const StructType& Type() { return StructType::Of<S>(); }
    static constexpr bool holdsRefs = true;  // decided per type at run time in Remap
    static void Remap(S& v, const RemapTable& table) { Type().Remap(&v, table); }
    static void Visit(const S& v, const RefVisitor& visitor) { Type().VisitRefs(&v, visitor); }
    static void Read(S& v, const nlohmann::json& j, ReferenceResolver& resolver) {
        if (!j.is_object()) throw ContentError("expected an object");
        Type().Read(&v, j, resolver);
    }
    static nlohmann::json Write(const S& v) { return Type().Write(&v); }
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
std::string ReferenceDescription() {
    if constexpr (requires { T::Kind; })
        return "a " + std::string(T::Kind) + " (\"" + std::string(T::Kind) + ":Name\")";
    else if constexpr (std::is_same_v<T, GameObject>)
        return "an object (\"#id\")";
    else
        return "a reference (\"#id\")";
}

template <class Arg>
ParameterInfo Parameter() {
    ParameterInfo p;
    if constexpr (std::is_same_v<Arg, bool>) {
        p.kind = ArgumentKind::Bool;
    } else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>) {
        p.kind = ArgumentKind::Int;
        if constexpr (HasEnumNames<Arg>) {
            p.valueCount = static_cast<int>(EnumNames<Arg>::names.size());
            p.description = "a whole number from 0 to " + std::to_string(*p.valueCount - 1);
        }
    } else if constexpr (std::is_floating_point_v<Arg>) {
        p.kind = ArgumentKind::Float;
    } else if constexpr (IsRef<Arg>::value) {
        using Target = typename IsRef<Arg>::Target;
        p.kind = ArgumentKind::Reference;
        p.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
        p.description = ReferenceDescription<Target>();
        p.read = [](const nlohmann::json& j, ReferenceResolver& resolver) -> Object* {
            Ref<Target> target;
            FieldTraits<Ref<Target>>::ReadWith(target, j, resolver, &ReferenceResolver::ResolveExisting);
            return target.get();
        };
    } else {
        static_assert(std::is_constructible_v<Arg, std::string>,
                      "operations take whole numbers, enums, floats, bools, texts or Ref<T>");
        p.kind = ArgumentKind::Text;
    }
    return p;
}

// The argument as the operation's parameter type; it has been fitted to the parameter before.
template <class Arg>
Arg ArgumentAs(const OperationArgument& a) {
    if constexpr (std::is_same_v<Arg, bool>)
        return std::get<bool>(a);
    else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
        return static_cast<Arg>(std::get<int>(a));
    else if constexpr (std::is_floating_point_v<Arg>)
        return static_cast<Arg>(std::get<float>(a));
    else if constexpr (IsRef<Arg>::value)
        return std::get<Ref<Object>>(a).template As<typename IsRef<Arg>::Target>();
    else
        return Arg(std::get<std::string>(a));
}
}  // namespace detail

// Collects the fields of T: `static void Reflect(engine::Reflector<T>& r) { r.Field("speed",
// &T::speed); }`. Components also list the operations that controls may call.
template <class T>
class Reflector {
public:
    explicit Reflector(StructType& type) : type_(type) {}

    template <class M, class B>
    requires std::is_base_of_v<B, T> Reflector& Field(std::string_view name, M B::*member) {
        using Traits = FieldTraits<M>;
        FieldInfo f;
        f.name = std::string(name);
        f.copy = [member](const void* src, void* dst) {
            static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
        };
        if constexpr (Traits::holdsRefs) {
            f.remap = [member](void* dst, const RemapTable& table) {
                Traits::Remap(static_cast<T*>(dst)->*member, table);
            };
            f.visit = [member](const void* src, const RefVisitor& visitor) {
                Traits::Visit(static_cast<const T*>(src)->*member, visitor);
            };
            type_.holdsRefs_ = true;
        }
        f.read = [member](void* dst, const nlohmann::json& j, ReferenceResolver& r) {
            Traits::Read(static_cast<T*>(dst)->*member, j, r);
        };
        f.write = [member](const void* src) { return Traits::Write(static_cast<const T*>(src)->*member); };
        type_.fields_.push_back(std::move(f));
        return *this;
    }

    // The fields of a reflected base class, listed before this class's own.
    template <class Base>
    requires std::is_base_of_v<Base, T> Reflector& Inherit() {
        // The base's accessors expect a Base*; adapt them, since a base need not sit at offset 0.
        const StructType& base = StructType::Of<Base>();
        auto up = [](void* p) { return static_cast<void*>(static_cast<Base*>(static_cast<T*>(p))); };
        auto upc = [](const void* p) {
            return static_cast<const void*>(static_cast<const Base*>(static_cast<const T*>(p)));
        };
        for (const FieldInfo& bf : base.fields()) {
            FieldInfo f;
            f.name = bf.name;
            f.copy = [c = bf.copy, up, upc](const void* s, void* d) { c(upc(s), up(d)); };
            if (bf.remap) f.remap = [m = bf.remap, up](void* d, const RemapTable& t) { m(up(d), t); };
            if (bf.visit)
                f.visit = [v = bf.visit, upc](const void* s, const RefVisitor& visitor) {
                    v(upc(s), visitor);
                };
            f.read = [r = bf.read, up](void* d, const nlohmann::json& j, ReferenceResolver& res) {
                r(up(d), j, res);
            };
            f.write = [w = bf.write, upc](const void* s) { return w(upc(s)); };
            type_.fields_.push_back(std::move(f));
        }
        for (const OperationInfo& bo : base.operations()) {
            type_.operations_.push_back(
                {bo.name, bo.parameters,
                 [c = bo.call, up](void* self, const OperationArgument* a) { c(up(self), a); }});
        }
        type_.holdsRefs_ = type_.holdsRefs_ || base.holdsRefs();
        return *this;
    }

    // Parameters are whole numbers, enums, floats, bools, texts or references (Ref<T>).
    template <class R, class B, class... A>
    requires(std::is_base_of_v<B, T> &&
             sizeof...(A) <= OperationInfo::MaxParameters) Reflector& Operation(std::string_view name,
                                                                                R (B::*op)(A...)) {
        type_.operations_.push_back({std::string(name),
                                     {detail::Parameter<std::remove_cvref_t<A>>()...},
                                     [op](void* self, const OperationArgument* arguments) {
                                         CallWith(static_cast<T*>(self), op, arguments,
                                                  std::index_sequence_for<A...>{});
                                     }});
        return *this;
    }

    StructType& type() { return type_; }

private:
    template <class R, class B, class... A, std::size_t... I>
    static void CallWith(T* self, R (B::*op)(A...), const OperationArgument* arguments,
                         std::index_sequence<I...>) {
        (self->*op)(detail::ArgumentAs<std::remove_cvref_t<A>>(arguments[I])...);
    }

    StructType& type_;
};

template <class T>
const StructType& StructType::Of() {
    static const StructType type = [] {
        StructType t;
        Reflector<T> r(t);
        T::Reflect(r);
        return t;
    }();
    return type;
}

}  // namespace engine
