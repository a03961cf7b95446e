#include "engine/core/Reflection.h"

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

}  // namespace engine
