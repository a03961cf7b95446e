#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/EngineSystem.h"
#include "engine/core/Reflection.h"
#include "engine/scene/Asset.h"

namespace engine {

// The running game's assets by kind and name. An asset is made the first time anything names it,
// with its description's values if an asset file (see ContentLoader) gave one, else with its
// defaults. Assets stay until UnloadUnused finds nothing pointing at them.
class AssetLibrary final : public EngineSystem {
public:
    // Knows sprites, clips and materials.
    AssetLibrary();
    ~AssetLibrary() override;

    template <class T>
    void RegisterKind() {
        kinds_[std::string(T::Kind)] =
            Kind{[]() -> std::unique_ptr<Asset> { return std::make_unique<T>(); }, &StructType::Of<T>()};
    }
    bool IsKind(std::string_view kind) const { return kinds_.find(kind) != kinds_.end(); }
    // The reflected fields of a kind, or nullptr for an unknown kind.
    const StructType* FieldsOf(std::string_view kind) const;

    // A new asset of that kind with its defaults, outside the library; nullptr for an unknown kind.
    std::unique_ptr<Asset> MakeLoose(std::string_view kind) const;

    // Keeps `values` (an asset made by MakeLoose) as the description of the asset of its kind and
    // name: a live one takes the values now, and one made later, also after a release, starts
    // with them.
    void Describe(std::unique_ptr<Asset> values);

    // Finds or makes the asset; nullptr only for an unknown kind.
    Asset* Get(std::string_view kind, std::string_view name);
    template <class T>
    T& Get(std::string_view name) {
        return static_cast<T&>(*Get(T::Kind, name));
    }
    Asset* Find(std::string_view kind, std::string_view name) const;
    // Whether an asset file described it (it may not be made yet).
    bool IsDescribed(std::string_view kind, std::string_view name) const;

    // A new asset with the original's values under another name, e.g. a renderer's own material.
    template <class T>
    T& Clone(const T& original, std::string_view name) {
        const std::string unique = UniqueName(T::Kind, name);
        T& copy = Get<T>(unique);
        StructType::Of<T>().CopyFields(&original, &copy);
        copy.name = unique;
        return copy;
    }

    // Releases every asset that no reflected field of a loaded scene's object (active or not) or
    // of a template points at, and returns how many were released. It writes no log line: the
    // game calls it on every level spawn and its log holds only the game's own lines. A Ref held
    // elsewhere reads as absent afterwards.
    std::size_t UnloadUnused();

    std::size_t size() const { return assets_.size(); }

private:
    struct Kind {
        std::unique_ptr<Asset> (*create)();
        const StructType* fields;
    };
    using Key = std::pair<std::string, std::string>;  // kind, name

    std::string UniqueName(std::string_view kind, std::string_view base) const;

    std::map<std::string, Kind, std::less<>> kinds_;
    std::map<Key, std::unique_ptr<Asset>> assets_;
    std::map<Key, std::unique_ptr<Asset>> descriptions_;
};

// The current engine's assets.
AssetLibrary& Assets();

}  // namespace engine
