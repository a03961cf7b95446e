/*
 * Applies the per-field functions held in a StructType to whole objects, and looks up the copies
 * of objects in a RemapTable. For a copied hierarchy, CopyFields() first leaves references
 * pointing at the originals; once the table is filled and sealed, Remap() redirects those whose
 * target has a copy.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <functional>

namespace engine {

void RemapTable::Seal() {
    // std::less, not <, orders pointers to unrelated objects.
    std::sort(entries_.begin(), entries_.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>{}(a.first, b.first); });
    // Add every entry before this point; a later one would sit out of order and the binary search
    // could miss it.
    sealed_ = true;
}

Object* RemapTable::Find(const Object* original) const {
    if (!sealed_) throw std::logic_error("a remap table is looked up before it is sealed");
    const auto it = std::lower_bound(
        entries_.begin(), entries_.end(), original,
        [](const auto& entry, const Object* o) { return std::less<const Object*>{}(entry.first, o); });
    // lower_bound gives the first entry not below `original`, which may be another object, hence
    // the equality check.
    return it != entries_.end() && it->first == original ? it->second : nullptr;
}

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
    // Fields without references leave remap empty, and calling an empty std::function throws.
    for (const FieldInfo& f : fields_)
        if (f.remap) f.remap(dst, table);
}

void StructType::VisitRefs(const void* src, const RefVisitor& visitor) const {
    for (const FieldInfo& f : fields_)
        if (f.visit) f.visit(src, visitor);
}

}  // namespace engine
