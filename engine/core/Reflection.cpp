#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Asset.h"

namespace engine {

const FieldInfo* StructType::Find(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* StructType::FindOperation(std::string_view name) const {
    for (const OperationInfo& o : operations_)
        if (o.name == name) return &o;
    return nullptr;
}

void StructType::CopyFields(const void* src, void* dst) const {
    for (const FieldInfo& f : fields_) f.copy(src, dst);
}

void StructType::Remap(void* dst, const RemapTable& table) const {
    for (const FieldInfo& f : fields_)
        if (f.remap) f.remap(dst, table);
}

void StructType::VisitRefs(const void* src, const RefVisitor& visitor) const {
    for (const FieldInfo& f : fields_)
        if (f.visit) f.visit(src, visitor);
}

void StructType::Read(void* dst, const nlohmann::json& object, ReferenceResolver& resolver) const {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const FieldInfo* f = Find(it.key());
        if (!f) throw ContentError("no field \"" + it.key() + "\"");
        try {
            f->read(dst, it.value(), resolver);
        } catch (const ContentError& e) {
            throw ContentError("field \"" + it.key() + "\": " + e.what());
        }
    }
}

nlohmann::json StructType::Write(const void* src) const {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldInfo& f : fields_) out[f.name] = f.write(src);
    return out;
}

Object* ComponentOnObject(Object* object, bool (*isWanted)(const Object*)) {
    auto* o = dynamic_cast<GameObject*>(object);
    if (!o) return nullptr;
    for (const auto& c : o->components())
        if (isWanted(c.get())) return c.get();
    return nullptr;
}

std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json DescribeReference(const Object* target) {
    if (!target) return nullptr;
    if (auto* o = dynamic_cast<const GameObject*>(target)) return o->name;
    if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().name + ":" + c->type().name;
    if (auto* a = dynamic_cast<const Asset*>(target)) return a->ReferenceText();
    return "<object>";
}

namespace detail {
void ThrowOutOfRange(const nlohmann::json& j, const std::string& range) {
    throw ContentError(JsonText(j) + " is out of range (" + range + ")");
}

float ReadFloat(const nlohmann::json& j, const char* what) {
    try {
        return ReadNumber<float>(j);
    } catch (const ContentError& e) {
        throw ContentError(std::string(what) + ": " + e.what());
    }
}
}  // namespace detail

namespace {
void ExpectArray(const nlohmann::json& j, std::size_t minSize, std::size_t maxSize, const char* what) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize)
        throw ContentError(std::string("expected ") + what);
}
}  // namespace

void FieldTraits<Vector3>::Read(Vector3& v, const nlohmann::json& j, ReferenceResolver&) {
    ExpectArray(j, 3, 3, "[x, y, z]");
    v = {detail::ReadFloat(j[0], "x"), detail::ReadFloat(j[1], "y"), detail::ReadFloat(j[2], "z")};
}

void FieldTraits<Vector2>::Read(Vector2& v, const nlohmann::json& j, ReferenceResolver&) {
    ExpectArray(j, 2, 2, "[x, y]");
    v = {detail::ReadFloat(j[0], "x"), detail::ReadFloat(j[1], "y")};
}

void FieldTraits<Quaternion>::Read(Quaternion& v, const nlohmann::json& j, ReferenceResolver&) {
    ExpectArray(j, 3, 3, "Euler angles [x, y, z] in degrees");
    v = Quaternion::Euler(detail::ReadFloat(j[0], "x"), detail::ReadFloat(j[1], "y"),
                          detail::ReadFloat(j[2], "z"));
}

nlohmann::json FieldTraits<Quaternion>::Write(const Quaternion& v) {
    const Vector3 e = v.eulerAngles();
    return nlohmann::json::array({e.x, e.y, e.z});
}

void FieldTraits<Color>::Read(Color& v, const nlohmann::json& j, ReferenceResolver&) {
    ExpectArray(j, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
    v = {detail::ReadFloat(j[0], "r"), detail::ReadFloat(j[1], "g"), detail::ReadFloat(j[2], "b"),
         j.size() == 4 ? detail::ReadFloat(j[3], "a") : 1.0f};
}

}  // namespace engine
