/*
 * Keeps live assets, described values and the known kinds in three maps, the first two keyed by
 * kind and name. Get returns a live asset or makes one with the kind's create function and copies
 * any description over its defaults. Describe stores values and also updates a live asset, so a
 * description may come before or after the first use. UnloadUnused walks loaded scenes and
 * templates for reflected references and erases the assets that none of them points at, while the
 * descriptions stay for the next Get.
 */
#include "engine/scene/AssetLibrary.h"

#include <stdexcept>
#include <unordered_set>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {

AssetLibrary::AssetLibrary() {
    RegisterKind<Sprite>();
    RegisterKind<AudioClip>();
    RegisterKind<Material>();
}

AssetLibrary::~AssetLibrary() = default;

const StructType* AssetLibrary::FieldsOf(std::string_view kind) const {
    auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : it->second.fields;
}

std::unique_ptr<Asset> AssetLibrary::MakeLoose(std::string_view kind) const {
    auto k = kinds_.find(kind);
    return k == kinds_.end() ? nullptr : k->second.create();
}

Asset* AssetLibrary::Get(std::string_view kind, std::string_view name) {
    if (Asset* found = Find(kind, name)) return found;
    std::unique_ptr<Asset> made = MakeLoose(kind);
    if (!made) return nullptr;
    Key key{std::string(kind), std::string(name)};
    // MakeLoose has just found this kind, so the lookup of its fields below cannot miss.
    if (auto d = descriptions_.find(key); d != descriptions_.end())
        kinds_.find(kind)->second.fields->CopyFields(d->second.get(), made.get());
    // Set after the copy, so the asset carries the name it is filed under even when no description
    // gave it one.
    made->name = std::string(name);
    Asset* raw = made.get();
    assets_.emplace(std::move(key), std::move(made));
    return raw;
}

void AssetLibrary::Describe(std::unique_ptr<Asset> values) {
    const std::string kind(values->kind());
    const StructType* fields = FieldsOf(kind);
    if (!fields) throw std::logic_error("no asset kind " + kind);
    // Copied in place: pointers to the live asset stay valid and see the new values. This must
    // come before `values` is moved away below.
    if (Asset* live = Find(kind, values->name)) fields->CopyFields(values.get(), live);
    descriptions_[Key{kind, values->name}] = std::move(values);
}

Asset* AssetLibrary::Find(std::string_view kind, std::string_view name) const {
    auto it = assets_.find(Key{std::string(kind), std::string(name)});
    return it == assets_.end() ? nullptr : it->second.get();
}

bool AssetLibrary::IsDescribed(std::string_view kind, std::string_view name) const {
    return descriptions_.contains(Key{std::string(kind), std::string(name)});
}

std::string AssetLibrary::UniqueName(std::string_view kind, std::string_view base) const {
    std::string name(base);
    // Numbers start at 2: with "Stone" and "Stone 2" live, the result is "Stone 3".
    for (int n = 2; Find(kind, name); ++n) name = std::string(base) + " " + std::to_string(n);
    return name;
}

namespace {
void CollectUsed(const GameObject& o, std::unordered_set<const Object*>& used) {
    const RefVisitor note = [&](const Object* target) { used.insert(target); };
    for (const auto& c : o.components()) {
        const StructType& fields = *c->type().reflection;
        if (fields.holdsRefs()) fields.VisitRefs(c->type().Self(*c), note);
    }
    for (const auto& child : o.children()) CollectUsed(*child, used);
}
}  // namespace

std::size_t AssetLibrary::UnloadUnused() {
    std::unordered_set<const Object*> used;
    Engine& engine = Engine::Current();
    engine.scenes().ForEachScene([&](Scene& s) {
        for (const auto& root : s.roots()) CollectUsed(*root, used);
    });
    // Templates count as users too, so an asset that only a template points at is kept.
    engine.templates().ForEach([&](const GameObject& root) { CollectUsed(root, used); });

    std::size_t released = 0;
    for (auto it = assets_.begin(); it != assets_.end();) {
        if (used.contains(it->second.get())) {
            ++it;
        } else {
            it = assets_.erase(it);
            ++released;
        }
    }
    return released;
}

AssetLibrary& Assets() {
    return Engine::Current().GetOrCreateSystem<AssetLibrary>();
}

}  // namespace engine
