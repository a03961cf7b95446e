#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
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
class ReferenceResolver;
class StructType;
struct ValueType;

// A content file that does not say what its fields need. The message names the field; the
// loader adds the file and the object.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Maps the objects of a copied hierarchy to their copies, so references inside it follow. Filled
// while copying, then sealed and looked up: a sorted list costs one allocation where a hash map
// costs one for each object and component copied.
class RemapTable {
public:
    void Reserve(std::size_t count) { entries_.reserve(count); }
    void Add(const Object* original, Object* copy) { entries_.emplace_back(original, copy); }
    // Sorts the entries; Find may be called from then on.
    void Seal();
    // The copy of `original`, or nullptr when it is not in the copied hierarchy.
    Object* Find(const Object* original) const;

private:
    std::vector<std::pair<const Object*, Object*>> entries_;
    bool sealed_ = false;
};

// Called with the target of every live reference a value holds.
using RefVisitor = std::function<void(const Object*)>;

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
    // For a reference: whether an object is of the parameter's type, and how content names one
    // ("a clip (\"clip:Name\")").
    bool (*accepts)(const Object*) = nullptr;
    std::string description;  // also for an enum with names, whose values are 0 to valueCount - 1
    std::optional<int> valueCount;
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
    const ValueType* value = nullptr;  // the field's shape for reading and writing it
    // Called after every write through copy or WriteMember, for a class that must see each change
    // of the field; empty for most.
    std::function<void(void* self)> written;

    // The field within an object of its class.
    const void* MemberOf(const void* self) const { return member_(const_cast<void*>(self)); }
    // Writes the field in place through `write(void* field)`, then calls `written`, also when the
    // write throws (a struct may be half written then). The only way in to write a field.
    template <class Write>
    void WriteMember(void* self, Write&& write) const {
        if (!written) return write(member_(self));
        try {
            write(member_(self));
        } catch (...) {
            written(self);
            throw;
        }
        written(self);
    }

private:
    template <class T>
    friend class Reflector;
    std::function<void*(void* self)> member_;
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
    // Defined with the JSON form of content (ReflectionJson.cpp): the fields an object names, and
    // all the fields as an object.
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

// The shape of a reflected value: what the JSON form of content files (ReflectionJson.h) needs to
// read and write one without knowing its C++ type. Only the members of its kind are set.
enum class ValueKind {
    Bool,
    Integer,
    Float,
    Double,
    Text,
    Enum,
    Vector2,
    Vector3,
    Quaternion,
    Color,
    Reference,
    List,
    Struct,
    Custom
};

struct ValueType {
    ValueKind kind = ValueKind::Custom;

    // Integer and Enum: the range the C++ type holds, and the value through a 64-bit one.
    std::int64_t min = 0;
    std::int64_t max = 0;
    bool isUnsigned = false;
    std::int64_t (*getInteger)(const void* value) = nullptr;
    void (*setInteger)(void* value, std::int64_t) = nullptr;
    // Enum: the names content may write instead of numbers, by value; empty when it has none.
    std::span<const std::string_view> names = {};

    // Reference: whether an object is of the referenced type, and the reference's target.
    bool (*accepts)(const Object*) = nullptr;
    Object* (*getTarget)(const void* ref) = nullptr;
    void (*setTarget)(void* ref, Object* target) = nullptr;  // an accepted object, or null

    // List: the element's shape, and the list's elements; `assign` fills a fresh list of `count`
    // elements and replaces the list with it only when every `fill` returned.
    const ValueType* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    const void* (*at)(const void* list, std::size_t index) = nullptr;
    void (*assign)(void* list, std::size_t count,
                   const std::function<void(void* element, std::size_t index)>& fill) = nullptr;

    // Struct: the reflected fields of the value's class.
    const StructType& (*structType)() = nullptr;

    // Custom: a type that reads and writes itself.
    void (*read)(void* value, const nlohmann::json&, ReferenceResolver&) = nullptr;
    void (*write)(const void* value, nlohmann::json& out) = nullptr;
};

// How one field type is copied and remapped, and its shape for reading and writing.
template <class M, class Enable = void>
struct FieldTraits;

// One shape per type, made on first use.
template <class M>
const ValueType& ValueTypeOf() {
    static const ValueType type = FieldTraits<M>::Shape();
    return type;
}

namespace detail {
template <class M>
ValueType IntegerShape(ValueKind kind) {
    using Limits = std::numeric_limits<M>;
    static_assert(std::in_range<std::int64_t>(Limits::max()), "whole numbers are held in 64 signed bits");
    ValueType t;
    t.kind = kind;
    t.min = Limits::min();
    t.max = Limits::max();
    t.isUnsigned = std::is_unsigned_v<M>;
    return t;
}
}  // namespace detail

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M>>> {
    static constexpr bool holdsRefs = false;
    static void Remap(M&, const RemapTable&) {}
    static ValueType Shape() {
        if constexpr (std::is_same_v<M, bool>) {
            return {.kind = ValueKind::Bool};
        } else if constexpr (std::is_same_v<M, float>) {
            return {.kind = ValueKind::Float};
        } else if constexpr (std::is_same_v<M, double>) {
            return {.kind = ValueKind::Double};
        } else {
            static_assert(std::is_integral_v<M>, "numbers are whole numbers, floats or doubles");
            ValueType t = detail::IntegerShape<M>(ValueKind::Integer);
            t.getInteger = [](const void* v) -> std::int64_t { return *static_cast<const M*>(v); };
            t.setInteger = [](void* v, std::int64_t i) { *static_cast<M*>(v) = static_cast<M>(i); };
            return t;
        }
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool holdsRefs = false;
    static void Remap(std::string&, const RemapTable&) {}
    static ValueType Shape() { return {.kind = ValueKind::Text}; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool holdsRefs = false;
    static void Remap(E&, const RemapTable&) {}
    static ValueType Shape() {
        using U = std::underlying_type_t<E>;
        ValueType t = detail::IntegerShape<U>(ValueKind::Enum);
        t.getInteger = [](const void* v) -> std::int64_t {
            return static_cast<U>(*static_cast<const E*>(v));
        };
        t.setInteger = [](void* v, std::int64_t i) { *static_cast<E*>(v) = static_cast<E>(i); };
        if constexpr (HasEnumNames<E>) t.names = EnumNames<E>::names;
        return t;
    }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr bool holdsRefs = false;
    static void Remap(Vector3&, const RemapTable&) {}
    static ValueType Shape() { return {.kind = ValueKind::Vector3}; }
};

template <>
struct FieldTraits<Vector2> {
    static constexpr bool holdsRefs = false;
    static void Remap(Vector2&, const RemapTable&) {}
    static ValueType Shape() { return {.kind = ValueKind::Vector2}; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quaternion> {
    static constexpr bool holdsRefs = false;
    static void Remap(Quaternion&, const RemapTable&) {}
    static ValueType Shape() { return {.kind = ValueKind::Quaternion}; }
};

template <>
struct FieldTraits<Color> {
    static constexpr bool holdsRefs = false;
    static void Remap(Color&, const RemapTable&) {}
    static ValueType Shape() { return {.kind = ValueKind::Color}; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr bool holdsRefs = true;
    static void Remap(Ref<T>& v, const RemapTable& table) {
        const Object* target = v.get();
        if (!target) return;
        if (Object* copy = table.Find(target)) v = Ref<T>(static_cast<T*>(copy));
    }
    static void Visit(const Ref<T>& v, const RefVisitor& visitor) {
        if (const Object* target = v.get()) visitor(target);
    }
    static bool Accepts(const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }
    static ValueType Shape() {
        ValueType t{.kind = ValueKind::Reference};
        t.accepts = &Accepts;
        t.getTarget = [](const void* ref) -> Object* { return static_cast<const Ref<T>*>(ref)->get(); };
        t.setTarget = [](void* ref, Object* target) {
            auto& v = *static_cast<Ref<T>*>(ref);
            if (target)
                v = Ref<T>(dynamic_cast<T*>(target));
            else
                v.Reset();
        };
        return t;
    }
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
    static ValueType Shape() {
        ValueType t{.kind = ValueKind::List};
        t.element = &ValueTypeOf<E>();
        t.size = [](const void* list) { return static_cast<const std::vector<E>*>(list)->size(); };
        t.at = [](const void* list, std::size_t i) -> const void* {
            return &(*static_cast<const std::vector<E>*>(list))[i];
        };
        t.assign = [](void* list, std::size_t count, const std::function<void(void*, std::size_t)>& fill) {
            std::vector<E> out(count);
            for (std::size_t i = 0; i < count; ++i) fill(&out[i], i);
            *static_cast<std::vector<E>*>(list) = std::move(out);
        };
        return t;
    }
};

template <Reflected S>
requires(!std::is_base_of_v<Object, S>) struct FieldTraits<S> {
    static const StructType& Type() { return StructType::Of<S>(); }
    static constexpr bool holdsRefs = true;  // decided per type at run time in Remap
    static void Remap(S& v, const RemapTable& table) { Type().Remap(&v, table); }
    static void Visit(const S& v, const RefVisitor& visitor) { Type().VisitRefs(&v, visitor); }
    static ValueType Shape() { return {.kind = ValueKind::Struct, .structType = &Type}; }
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
        f.member_ = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        f.value = &ValueTypeOf<M>();
        type_.fields_.push_back(std::move(f));
        return *this;
    }

    // A field whose class must see every write of it: `written` runs after each one.
    template <class M, class B, class W>
    requires(std::is_base_of_v<B, T>&& std::is_base_of_v<W, T>) Reflector& Field(std::string_view name,
                                                                                 M B::*member,
                                                                                 void (W::*written)()) {
        Field(name, member);
        FieldInfo& f = type_.fields_.back();
        f.written = [written](void* self) { (static_cast<T*>(self)->*written)(); };
        f.copy = [copy = std::move(f.copy), tell = f.written](const void* src, void* dst) {
            copy(src, dst);
            tell(dst);
        };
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
            f.member_ = [m = bf.member_, up](void* self) { return m(up(self)); };
            f.value = bf.value;
            if (bf.written) f.written = [w = bf.written, up](void* self) { w(up(self)); };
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
