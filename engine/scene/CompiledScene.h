#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct ComponentType;
struct FieldInfo;

// A scene file as its first whole build read it, with what that build looked up by name resolved:
// each component's type, each field's FieldInfo, each reference split (an id by its place). A later build of
// the same parsed file (the city after every level) only makes the objects and converts the values. What may
// change between builds is still asked for at each build: templates and assets by name. Values point into the
// parsed file, which is kept alive here.
struct CompiledScene {
    // One field of a component as the file names it, in the file's order.
    struct Field {
        const std::string* key;  // as written, for messages
        const FieldInfo* info;
        const nlohmann::json* value;
    };
    // The fields of one transform or component.
    struct Fields {
        std::string objectPath;  // for messages
        std::vector<Field> fields;
    };
    struct Component {
        const ComponentType* type = nullptr;
        bool definesId = false;
        std::optional<bool> enabled;
        bool fields = false;  // whether it has fields to read (the next of `fieldLists`)
    };
    struct Object {
        std::string name;
        std::string path;                       // for messages
        bool named = true;                      // false for a template copy that keeps the template's name
        std::optional<std::string> instanceOf;  // the template's name
        bool definesId = false;
        std::optional<std::string> tag;
        std::optional<bool> active;
        bool transformFields = false;
        std::vector<Component> components;
        std::vector<Object> children;
    };
    // A reference as written ("#id", "template:Name", "kind:Name"), split once; its texts are
    // those of the parsed file.
    struct Reference {
        enum class Kind { Id, Template, Asset };
        const std::string* text = nullptr;  // the whole reference, for messages
        Kind kind = Kind::Id;
        std::size_t id = 0;  // an id's place in the order the file defines its ids
        std::string_view assetKind;
        std::string_view name;  // the id, the template's or the asset's name
    };

    std::shared_ptr<const nlohmann::json> doc;
    std::vector<Object> roots;
    std::vector<Fields> fieldLists;  // in the order they are read, which is the order the build met them
    std::size_t idCount = 0;
    // The ids in order of their names with their places, for a reference the build did not meet
    // (a value that a reader made itself).
    std::vector<std::pair<std::string_view, std::size_t>> ids;
    // By the address of the value in the parsed file, which lives as long as this.
    std::unordered_map<const nlohmann::json*, Reference> references;
};

}  // namespace engine
