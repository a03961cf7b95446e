#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct ComponentType;
struct FieldInfo;

// A scene file as its first whole build read it, with what that build looked up by name resolved:
// each component's type, each field's FieldInfo, the places of the file's ids. A later build of the
// same parsed file (the city after every level) only makes the objects and converts the values.
// What may change between builds is still asked for at each build: templates and assets by name.
// Values point into the parsed file, which is kept alive here.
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
    std::shared_ptr<const nlohmann::json> doc;
    std::vector<Object> roots;
    std::vector<Fields> fieldLists;  // in the order they are read, which is the order the build met them
    // The file's ids in order of their names, each with its place in the order the file defines
    // them; a later build finds a reference's target by it.
    std::vector<std::pair<std::string_view, std::size_t>> ids;
};

}  // namespace engine
