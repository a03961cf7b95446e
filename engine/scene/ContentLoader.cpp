/*
 * Turns JSON files into scenes, templates and asset descriptions. For objects a FileReader works
 * in two passes: Build makes them and queues their fields, then ReadFields converts the values, so
 * a reference may name something defined further down. A scene's first successful build also
 * records what it resolved, and later builds of the same parsed document go through Rebuild, which
 * relies on objects, ids and field lists coming in the recorded order. The load methods fetch or
 * parse the document, check its shape, and hand templates or asset values to their libraries only
 * after the whole file was read.
 */
#include "engine/scene/ContentLoader.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonNesting.h"
#include "engine/core/Reflection.h"
#include "engine/core/ReflectionJson.h"
#include "engine/core/Transform.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/CompiledScene.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/TemplateLibrary.h"

namespace engine {

namespace {

using nlohmann::json;

// Whole mebibytes, rounded down: 3500000 bytes give "3 MiB".
std::string Mebibytes(std::uintmax_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string WithoutExceptionId(const json::exception& e) {
    std::string what = e.what();
    // The 2 skips the bracket and the space; a message without them is returned whole.
    if (auto end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
    return what;
}

// Finds the `names` of the object `j` in one pass over its keys (an object has a few, and
// looking each up by name again was much of a scene's load). Returns the first key that is none
// of them, in the object's own order.
template <std::size_t N>
const std::string* FindKeys(const json& j, const std::array<std::string_view, N>& names,
                            std::array<const json*, N>& found) {
    // The result and the pointers in `found` point into `j` and last only as long as it does. A
    // name that does not occur leaves its slot untouched, so callers pass an array of nulls.
    const std::string* unknown = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto at = std::find(names.begin(), names.end(), it.key());
        if (at != names.end())
            found[static_cast<std::size_t>(at - names.begin())] = &it.value();
        else if (!unknown)
            unknown = &it.key();
    }
    return unknown;
}

// One file being read: the ids it defines, the templates it makes, and the fields still to read
// once every object of the file exists (so references may point forwards).
class FileReader final : public ReferenceResolver {
public:
    explicit FileReader(std::string label) : label_(std::move(label)) {}

    // Notes what a scene's build looks up into `compiled`, for builds from it later.
    void RecordInto(CompiledScene& compiled) { recording_ = &compiled; }

    // Returns the error for the caller to throw. Empty parts are left out: label "city.json", path
    // "Street/Lamp" and component "SpriteRenderer" give: city.json: object "Street/Lamp",
    // SpriteRenderer, and then `what`.
    ContentError Error(const std::string& objectPath, const std::string& component,
                       const std::string& what) const {
        std::string m = label_ + ": ";
        if (!objectPath.empty()) m += "object \"" + objectPath + "\", ";
        if (!component.empty()) m += component + ", ";
        return ContentError(m + what);
    }

    // The limits are tested before the parser runs: first the size the file system reports, so
    // that an oversized file is not read into memory, then the size actually read, then the
    // nesting.
    json Parse(const std::filesystem::path& full) const {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(full, ec)) throw Error("", "", "cannot be read");
        // On failure file_size returns the largest uintmax_t, so the comparison is true then as
        // well; `ec` decides which of the two messages is right.
        if (std::filesystem::file_size(full, ec) > ContentLoader::kMaxFileBytes || ec)
            throw Error("", "",
                        ec ? "cannot be read"
                           : "larger than the limit of " + Mebibytes(ContentLoader::kMaxFileBytes));
        std::ifstream in(full, std::ios::binary);
        if (!in) throw Error("", "", "cannot be read");
        std::stringstream text;
        text << in.rdbuf();
        if (text.view().size() > ContentLoader::kMaxFileBytes)  // it grew while it was read
            throw Error("", "", "larger than the limit of " + Mebibytes(ContentLoader::kMaxFileBytes));
        if (JsonNestingDepth(text.view(), ContentLoader::kMaxNesting) > ContentLoader::kMaxNesting)
            throw Error("", "",
                        "nested deeper than " + std::to_string(ContentLoader::kMaxNesting) + " levels");
        try {
            // parse_error derives from json::exception, so its handler has to stand first or
            // syntax errors would end up in the general one.
            return ParseRejectingRepeatedKeys(text.str());
        } catch (const json::parse_error& e) {
            throw Error("", "", "syntax error: " + WithoutExceptionId(e));
        } catch (const json::exception& e) {  // a number beyond the range of a double
            throw Error("", "", WithoutExceptionId(e));
        }
    }

    // A key written twice in one object would silently lose its first value (a merge can leave
    // two "components" lists), so it is an error, named by the object's name where it has one.
    json ParseRejectingRepeatedKeys(const std::string& text) const {
        // An object whose end the parser has not reached. The last entry of `open` is the
        // innermost one, to which the next key belongs.
        struct Open {
            std::set<std::string> keys;
            std::string repeated;
        };
        std::vector<Open> open;
        std::string error;
        json doc = json::parse(text, [&](int, json::parse_event_t event, json& parsed) {
            if (event == json::parse_event_t::object_start) {
                open.emplace_back();
            } else if (event == json::parse_event_t::key) {
                // At a key event `parsed` holds the key itself as a text.
                const std::string& key = parsed.get_ref<const std::string&>();
                if (!open.back().keys.insert(key).second && open.back().repeated.empty())
                    open.back().repeated = key;
            } else if (event == json::parse_event_t::object_end) {
                // The check waits for the object's end because its "name" may be written after the
                // repeated key. Inner objects end before the outer ones, so when both repeat a key
                // the inner one is reported.
                if (!open.back().repeated.empty() && error.empty()) {
                    const auto name = parsed.find("name");
                    error = "key \"" + open.back().repeated + "\" written twice in one object";
                    if (name != parsed.end() && name->is_string())
                        error += " (\"" + name->get<std::string>() + "\")";
                }
                open.pop_back();
            }
            // Returning true keeps the value just parsed; false would drop it from the document.
            return true;
        });
        // Thrown only after the parse has finished, so a syntax error anywhere in the file is
        // reported in preference to a repeated key.
        if (!error.empty()) throw Error("", "", error);
        return doc;
    }

    // Refuses keys outside the list but accepts an absent one: {} passes, and the callers treat it
    // as having nothing to load. The message shows the first of `keys`, so the list must not be
    // empty.
    void ExpectTopLevel(const json& doc, std::initializer_list<std::string_view> keys) const {
        if (!doc.is_object()) throw Error("", "", "expected {\"" + std::string(*keys.begin()) + "\": ...}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                throw Error("", "", "unknown key \"" + it.key() + "\"");
    }

    // Makes the object, its components and children; fields are only noted. With `record`, notes
    // what it made there (a scene's objects only).
    GameObject& Build(const json& j, GameObject* parent, const std::string& parentPath,
                      std::unique_ptr<GameObject>* detachedRoot, std::size_t depth = 1,
                      CompiledScene::Object* record = nullptr) {
        // Until the object's own name is known, errors can name only its parent.
        if (!j.is_object()) throw Error(parentPath, "", "expected an object, not " + JsonText(j));
        if (depth > ContentLoader::kMaxObjectDepth)
            throw Error(
                parentPath, "",
                "objects nested deeper than " + std::to_string(ContentLoader::kMaxObjectDepth) + " levels");
        // The enumerators index `key` and must keep the order of the names in kKeys.
        enum { kId, kName, kTag, kActive, kTransform, kComponents, kChildren, kInstance };
        static constexpr std::array<std::string_view, 8> kKeys = {
            "id", "name", "tag", "active", "transform", "components", "children", "instance"};
        std::array<const json*, kKeys.size()> key{};
        const std::string* unknown = FindKeys(j, kKeys, key);

        const GameObject* original = nullptr;
        std::string templateName;
        if (key[kInstance]) {
            // `detachedRoot` is set only for a template's root. For the objects below it
            // templateRoot_ is still set, so the test refuses "instance" at every depth of a
            // template.
            if (detachedRoot || templateRoot_)
                throw Error(parentPath, "", "\"instance\" places a template in a scene, not in a template");
            const json& ref = *key[kInstance];
            const std::string prefix = "template:";
            // rfind with position 0 matches only at the start of the text. "template:Lamp" passes
            // and leaves "Lamp" after the 9 characters of the prefix.
            if (!ref.is_string() || ref.get_ref<const std::string&>().rfind(prefix, 0) != 0)
                throw Error(parentPath, "", "\"instance\" must be \"template:Name\"");
            templateName = ref.get_ref<const std::string&>().substr(prefix.size());
            // Only the library is searched, so a template has to be loaded before a scene that
            // places it is built.
            original = Engine::Current().templates().Find(templateName);
            if (!original) throw Error(parentPath, "", "no template \"" + templateName + "\"");
        }
        // The name written in the file wins, then that of the copied template, then "GameObject".
        // A template's root must write its own, since references and the library find it by name.
        std::string name = original ? original->name : "GameObject";
        if (key[kName]) {
            if (!key[kName]->is_string()) throw Error(parentPath, "", "\"name\" must be a text");
            name = key[kName]->get_ref<const std::string&>();
        } else if (detachedRoot) {
            throw Error(parentPath, "", "a template needs a \"name\"");
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Reported only now, although found earlier, so that the message can give the object's
        // full path.
        if (unknown) throw Error(path, "", "unknown key \"" + *unknown + "\"");

        GameObject* o;
        if (detachedRoot) {
            *detachedRoot = TemplateLibrary::MakeDetached(name);
            o = detachedRoot->get();
            // Define and the queued fields store this pointer; ResolveReference compares the two
            // to keep "#id" within one template.
            templateRoot_ = o;
        } else if (original) {
            // Copied now, without waking: the scene's objects wake together once it is built.
            o = &Instantiate(*original, parent ? &parent->transform() : nullptr);
            o->name = name;
        } else {
            o = &GameObject::Create(name, parent);
        }
        // `name` and `templateName` are moved from here, so the steps below may use only `path`.
        if (record) {
            record->name = std::move(name);
            record->named = key[kName] != nullptr;
            if (original) record->instanceOf = std::move(templateName);
            record->definesId = key[kId] != nullptr;
        }
        // Ids are defined for the object first, then for its components, then for its children.
        // Make fills built_ in the same sequence, and a recorded id is a position in it, so the
        // order must change in both or in neither.
        if (key[kId]) Define(*key[kId], *o, path, "");
        if (key[kTag]) {
            if (!key[kTag]->is_string()) throw Error(path, "", "\"tag\" must be a text");
            o->tag = key[kTag]->get<std::string>();
            if (record) record->tag = o->tag;
        }
        if (key[kActive]) {
            if (!key[kActive]->is_boolean()) throw Error(path, "", "\"active\" must be true or false");
            o->SetActive(key[kActive]->get<bool>());
            if (record) record->active = key[kActive]->get<bool>();
        }
        if (key[kTransform]) {
            if (!key[kTransform]->is_object()) throw Error(path, "Transform", "expected an object of fields");
            // Queued ahead of the components' and children's fields; Make adds to rebuilt_ in the
            // same order.
            pending_.push_back({path, &o->transform(), key[kTransform], templateRoot_});
            if (record) record->transformFields = true;
        }
        if (key[kComponents]) {
            const json& list = *key[kComponents];
            if (!list.is_array()) throw Error(path, "", "\"components\" must be a list");
            if (record) record->components.reserve(list.size());
            for (const json& c : list)
                AddComponent(*o, c, path, record ? &record->components.emplace_back() : nullptr);
        }
        if (key[kChildren]) {
            const json& list = *key[kChildren];
            if (!list.is_array()) throw Error(path, "", "\"children\" must be a list");
            if (record) record->children.reserve(list.size());
            for (const json& child : list)
                Build(child, o, path, nullptr, depth + 1,
                      record ? &record->children.emplace_back() : nullptr);
        }
        // Moved last, because the components and children above were built with `path` as their
        // place.
        if (record) record->path = std::move(path);
        return *o;
    }

    void AddComponent(GameObject& o, const json& c, const std::string& path,
                      CompiledScene::Component* record) {
        enum { kType, kId, kEnabled, kFields };
        static constexpr std::array<std::string_view, 4> kKeys = {"type", "id", "enabled", "fields"};
        std::array<const json*, kKeys.size()> key{};
        // A value that is not an object leaves every slot null and so fails the next check with
        // the same message as an object without a "type".
        const std::string* unknown = c.is_object() ? FindKeys(c, kKeys, key) : nullptr;
        if (!key[kType] || !key[kType]->is_string())
            throw Error(path, "", "a component is {\"type\": \"Name\", \"fields\": {...}}");
        const std::string& typeName = key[kType]->get_ref<const std::string&>();
        // Checked after the type is read, so that the message can name the component.
        if (unknown) throw Error(path, typeName, "unknown key \"" + *unknown + "\"");
        const ComponentType* type = Components().FindType(typeName);
        if (!type) throw Error(path, "", "unknown component type \"" + typeName + "\"");
        if (type == &ComponentType::Of<Transform>())
            throw Error(path, typeName, "every object has its Transform; set it with \"transform\"");
        if (!type->create) throw Error(path, typeName, "this type cannot be created from content");
        Component& component = o.AddComponent(*type);
        if (record) {
            record->type = type;
            record->definesId = key[kId] != nullptr;
        }
        if (key[kId]) Define(*key[kId], component, path, typeName);
        if (key[kEnabled]) {
            // AsBehaviour gives null for a component that has no enabled state, and "enabled" is
            // then an error even when it is true.
            Behaviour* b = component.AsBehaviour();
            if (!b) throw Error(path, typeName, "\"enabled\": this component cannot be disabled");
            if (!key[kEnabled]->is_boolean())
                throw Error(path, typeName, "\"enabled\" must be true or false");
            b->SetEnabled(key[kEnabled]->get<bool>());
            if (record) record->enabled = key[kEnabled]->get<bool>();
        }
        if (key[kFields]) {
            if (!key[kFields]->is_object()) throw Error(path, typeName, "\"fields\" must be an object");
            // An empty "fields" object is queued too. The recorded flag and the list of fields
            // then match one to one, which Rebuild depends on.
            pending_.push_back({path, &component, key[kFields], templateRoot_});
            if (record) record->fields = true;
        }
    }

    // Runs once every object of the file exists, so all ids are known by now.
    void ReadFields() {
        for (const Pending& p : pending_) {
            // Build leaves templateRoot_ at the last template of the file. With templates A and B,
            // the fields of A would otherwise be resolved as if they belonged to B, and a "#id"
            // inside A would be refused.
            templateRoot_ = p.templateRoot;
            ReadComponent(p.objectPath, *p.component, [&](const ComponentType& type, void* self) {
                type.reflection->Read(self, *p.fields, *this);
            });
        }
        // Recorded only when every field was read without an error, and before the queue that
        // RecordFields walks is cleared.
        if (recording_) RecordFields();
        pending_.clear();
    }

    // Builds the scene again from what an earlier build of the same parsed file noted: the same
    // objects in the same order, the same fields read in the same order, the same messages.
    void Rebuild(const CompiledScene& compiled) {
        // From here on ResolveReference takes ids from their recorded positions instead of from
        // ids_, which stays empty in a rebuild.
        compiled_ = &compiled;
        built_.reserve(compiled.ids.size());
        rebuilt_.reserve(compiled.fieldLists.size());
        for (const CompiledScene::Object& o : compiled.roots) Make(o, nullptr, "");
        // All objects exist by now, so references may point forwards here too. rebuilt_ and
        // fieldLists run in step: an object with transform fields and two components, of which
        // only the second has fields, adds two entries to each, the transform and then the second
        // component.
        for (std::size_t i = 0; i < rebuilt_.size(); ++i) {
            const CompiledScene::Fields& list = compiled.fieldLists[i];
            ReadComponent(list.objectPath, *rebuilt_[i], [&](const ComponentType&, void* self) {
                for (const CompiledScene::Field& f : list.fields)
                    ReadNamedField(*f.info, *f.key, self, *f.value, *this);
            });
        }
    }

    // Notes a template under its name for references within the file. These are resolved in
    // ReadFields, after every template was added, so one template may refer to a later one.
    void AddFileTemplate(GameObject& root) {
        if (!templates_.emplace(root.name, &root).second)
            throw Error(root.name, "", "a second template of the same name");
    }

    Object* ResolveReference(const json& v) override {
        // A rebuild has no templates of its own, as only scenes are recorded, so Target can answer
        // for every kind of reference.
        if (compiled_) return Target(CompiledReference(v));
        const Reference r = Split(v);
        if (r.kind == Reference::Kind::Id) {
            // The name was split off without its "#", in the form in which Define stored it.
            auto it = ids_.find(r.name);
            if (it == ids_.end()) throw NoSuchId(r.name);
            // A copy of one template must not point into another template's objects.
            if (it->second.templateRoot != templateRoot_)
                throw ContentError("\"" + *r.text +
                                   "\" is in another template; name a template as \"template:Name\"");
            return it->second.target;
        }
        // The file's own templates come first: they reach the library only after the whole file
        // was read. A name not among them is looked up there by Target.
        if (r.kind == Reference::Kind::Template)
            if (auto it = templates_.find(r.name); it != templates_.end()) return it->second;
        return Target(r);
    }

    // Stricter than ResolveReference, which makes an asset with default values for any name of a
    // known kind. Here "sprite:Rock" is an error unless that sprite is live or described. Ids,
    // templates, unknown kinds and malformed texts go straight on to ResolveReference, which has
    // its own errors for them.
    Object* ResolveExisting(const json& v) override {
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            const auto colon = s.find(':');
            if (!s.empty() && s[0] != '#' && colon != std::string::npos) {
                const std::string kind = s.substr(0, colon);
                const std::string name = s.substr(colon + 1);
                const AssetLibrary& assets = Assets();
                if (assets.IsKind(kind) && !assets.Find(kind, name) && !assets.IsDescribed(kind, name))
                    throw ContentError("no " + kind + " \"" + name +
                                       "\" in the asset library (describe it in an asset file)");
            }
        }
        return ResolveReference(v);
    }

private:
    // A reference as written ("#id", "template:Name", "kind:Name"), split; its texts are those of
    // the value it was split from.
    struct Reference {
        enum class Kind { Id, Template, Asset };
        const std::string* text = nullptr;  // the whole reference, for messages
        Kind kind = Kind::Id;
        // Set only by CompiledReference. Split leaves it 0, and a first build finds the id by name
        // instead.
        std::size_t id = 0;  // an id's place in the order the file defines its ids
        std::string_view assetKind;
        std::string_view name;  // the id, the template's or the asset's name
    };
    // Fields waiting for the second pass. `fields` points into the parsed document, so whoever
    // runs the reader must hold the document until ReadFields is done.
    struct Pending {
        std::string objectPath;
        Component* component;
        const json* fields;
        GameObject* templateRoot;
    };
    struct Defined {
        Object* target;
        GameObject* templateRoot;  // the template it belongs to; nullptr in a scene
        std::size_t order;         // its place among the file's ids
    };

    // Reads a component's fields with `read`; an error names the object and the component.
    template <class Read>
    void ReadComponent(const std::string& objectPath, Component& component, Read&& read) {
        const ComponentType& type = component.type();
        try {
            read(type, type.Self(component));
        } catch (const ContentError& e) {
            // What Split and the resolvers throw says only what is wrong with the value; file,
            // object and component are added here.
            throw Error(objectPath, type.name, e.what());
        }
    }

    void Define(const json& id, Object& target, const std::string& path, const std::string& component) {
        if (!id.is_string() || id.get_ref<const std::string&>().empty())
            throw Error(path, component, "\"id\" must be a text");
        const std::string& name = id.get_ref<const std::string&>();
        // The size is taken before the insertion, so ids get the places 0, 1, 2 in the order they
        // are met. They are unique across the file: two templates in it cannot use the same one.
        if (!ids_.emplace(name, Defined{&target, templateRoot_, ids_.size()}).second)
            throw Error(path, component, "id \"" + name + "\" is used twice in this file");
    }

    // The fields of what is pending as names resolved, in the order they are read.
    void RecordFields() {
        // Each list keeps pointers to the keys and values of the parsed document instead of
        // copies, so it is usable only together with that document.
        for (const Pending& p : pending_) {
            const StructType& fields = *p.component->type().reflection;
            CompiledScene::Fields& list = recording_->fieldLists.emplace_back();
            list.objectPath = p.objectPath;
            list.fields.reserve(p.fields->size());
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it)
                list.fields.push_back({&it.key(), fields.Find(it.key()), &it.value()});
        }
        recording_->ids.reserve(ids_.size());
        // ids_ is sorted by name, and the binary search in CompiledReference needs that order. If
        // the file defines "lamp" first and "door" second, the result is ("door", 1), ("lamp", 0).
        for (const auto& [id, defined] : ids_) recording_->ids.emplace_back(id, defined.order);
    }

    // The reference at `v`, its id found among the noted build's ids. It is split again at every
    // build: a reader may make the value it resolves, so no address in the file names it.
    Reference CompiledReference(const json& v) const {
        Reference r = Split(v);
        if (r.kind == Reference::Kind::Id) {
            const auto& ids = compiled_->ids;
            auto it =
                std::lower_bound(ids.begin(), ids.end(), r.name,
                                 [](const auto& entry, std::string_view id) { return entry.first < id; });
            // lower_bound gives the first entry not less than the name, which may be a different
            // id, hence the comparison. With "lamp" at place 0 and "door" at 1, "#door" gets 1 and
            // Target returns built_[1].
            if (it == ids.end() || it->first != r.name) throw NoSuchId(r.name);
            r.id = it->second;
        }
        return r;
    }

    static ContentError NoSuchId(std::string_view id) {
        return ContentError("no object or component with id \"" + std::string(id) + "\" in this file");
    }

    // The reference written as `v`, its parts viewing the text of `v`.
    static Reference Split(const json& v) {
        if (!v.is_string())
            throw ContentError(
                "expected a reference (\"#id\", \"template:Name\", \"sprite:Name\", ...), not " +
                JsonText(v));
        const std::string& s = v.get_ref<const std::string&>();
        const std::string_view text = s;
        // Tested before the colon, so "#a:b" is the id "a:b". A lone "#" gives an empty name,
        // which Define refuses as an id, so it ends as an unknown id.
        if (!s.empty() && s[0] == '#')
            return {
                .text = &s, .kind = Reference::Kind::Id, .id = 0, .assetKind = {}, .name = text.substr(1)};
        const auto colon = s.find(':');
        // Refuses "Rock", ":Rock" and "sprite:": kind and name must both be there.
        if (colon == std::string::npos || colon == 0 || colon + 1 == s.size())
            throw ContentError("\"" + s +
                               "\" is not a reference (\"#id\", \"template:Name\", \"sprite:Name\", ...)");
        // Only the first colon divides: "sprite:Rock" gives "sprite" and "Rock", while
        // "sprite:a:b" gives the name "a:b".
        Reference r{.text = &s,
                    .kind = Reference::Kind::Asset,
                    .id = 0,
                    .assetKind = text.substr(0, colon),
                    .name = text.substr(colon + 1)};
        if (r.assetKind == "template") r.kind = Reference::Kind::Template;
        return r;
    }

    // A split reference's target: a rebuilt object by id, else what the engine holds by name.
    Object* Target(const Reference& r) {
        switch (r.kind) {
            case Reference::Kind::Id:
                // Reached only in a rebuild, since a first build answers ids in ResolveReference.
                // Fields are read after all objects were made, so built_ is complete.
                return built_[r.id];
            case Reference::Kind::Template:
                if (GameObject* t = Engine::Current().templates().Find(r.name)) return t;
                throw ContentError("no template \"" + std::string(r.name) + "\"");
            case Reference::Kind::Asset:
                break;
        }
        // Naming an asset is enough to make it, so null here means that the kind is unknown, not
        // the name.
        Asset* asset = Assets().Get(r.assetKind, r.name);
        if (!asset)
            throw ContentError("unknown kind of reference \"" + std::string(r.assetKind) + "\" in \"" +
                               *r.text + "\"");
        return asset;
    }

    // Repeats the steps of Build and AddComponent without their checks on the file, which the
    // recorded build already passed. The sequence must stay the same as there, because ids and
    // field lists are matched by position alone.
    GameObject& Make(const CompiledScene::Object& plan, GameObject* parent, const std::string& parentPath) {
        GameObject* o;
        if (plan.instanceOf) {
            // Looked up at each build, as the library's templates may have changed since the plan
            // was recorded.
            const GameObject* original = Engine::Current().templates().Find(*plan.instanceOf);
            if (!original) throw Error(parentPath, "", "no template \"" + *plan.instanceOf + "\"");
            o = &Instantiate(*original, parent ? &parent->transform() : nullptr);
            // A copy without a name of its own takes the name the template has now, not the one it
            // had at the recorded build.
            o->name = plan.named ? plan.name : original->name;
        } else {
            o = &GameObject::Create(plan.name, parent);
        }
        if (plan.definesId) built_.push_back(o);
        if (plan.tag) o->tag = *plan.tag;
        if (plan.active) o->SetActive(*plan.active);
        if (plan.transformFields) rebuilt_.push_back(&o->transform());
        for (const CompiledScene::Component& c : plan.components) {
            Component& component = o->AddComponent(*c.type);
            if (c.definesId) built_.push_back(&component);
            // AsBehaviour cannot be null here: `enabled` is recorded only after AddComponent found
            // a Behaviour.
            if (c.enabled) component.AsBehaviour()->SetEnabled(*c.enabled);
            if (c.fields) rebuilt_.push_back(&component);
        }
        // A copied template may have brought children along, so they are counted too: 2 from the
        // template and 3 from the plan reserve room for 5.
        o->ReserveChildren(o->children().size() + plan.children.size());
        for (const CompiledScene::Object& child : plan.children) Make(child, o, plan.path);
        return *o;
    }

    std::string label_;
    std::map<std::string_view, Defined> ids_;  // viewing the ids in the parsed file
    GameObject* templateRoot_ = nullptr;       // the template being built or read
    std::map<std::string, GameObject*, std::less<>> templates_;
    std::vector<Pending> pending_;
    // Null unless a scene is being built for the first time; template and asset files are not
    // recorded.
    CompiledScene* recording_ = nullptr;
    // Rebuilding: what the noted build resolved, the objects and components with ids in the
    // order they were defined, and those whose fields are read in the order they are read.
    const CompiledScene* compiled_ = nullptr;
    // Indexed by an id's recorded place, so it must hold one entry for each id of the file, in the
    // order of definition.
    std::vector<Object*> built_;
    std::vector<Component*> rebuilt_;
};

// The file as parsed: kept from an earlier read, else read now.
std::shared_ptr<const json> ParsedOnce(const FileReader& reader, const ParsedContent& parsed,
                                       const std::filesystem::path& full) {
    // A document parsed here is not kept yet. The callers do that after their own checks, so a
    // file that fails them is read afresh next time.
    if (std::shared_ptr<const json> doc = parsed.Find(full)) return doc;
    return std::make_shared<const json>(reader.Parse(full));
}

}  // namespace

// Loaders given the same ParsedContent share its documents; a null one gets its own.
ContentLoader::ContentLoader(std::filesystem::path root, std::shared_ptr<ParsedContent> parsed)
    : root_(std::move(root)), parsed_(parsed ? std::move(parsed) : std::make_shared<ParsedContent>()) {}

// Normalising first makes the test of the leading part sufficient: "art/../a.json" becomes
// "a.json" and passes, while "art/../../a.json" becomes "../a.json" and is refused. The root name
// test covers Windows paths such as "C:a.json", which are not absolute.
std::filesystem::path ContentLoader::Resolve(std::string_view file) const {
    const std::filesystem::path relative = std::filesystem::path(file).lexically_normal();
    if (file.empty() || relative.is_absolute() || relative.has_root_name() || *relative.begin() == "..")
        throw ContentError(std::string(file) + ": not a file inside the content folder");
    return root_ / relative;
}

void ContentLoader::BuildScene(std::string_view file, std::shared_ptr<const CompiledScene>& compiled) const {
    FileReader reader{std::string(file)};
    const std::filesystem::path full = Resolve(file);
    std::shared_ptr<const json> parsed = ParsedOnce(reader, *parsed_, full);
    // The same document means that the plan's pointers still fit it. A file that was parsed anew
    // has another address and gets a full build, which replaces the plan.
    if (compiled && compiled->doc == parsed) return reader.Rebuild(*compiled);
    const json& doc = *parsed;
    reader.ExpectTopLevel(doc, {"objects"});
    // operator[] on a const json requires the key to exist, so contains has to come first.
    if (doc.contains("objects") && !doc["objects"].is_array())
        throw reader.Error("", "", "\"objects\" must be a list");
    // Kept once it parsed and has the shape of a scene file: a broken file is read again.
    parsed_->Keep(full, parsed);
    auto noted = std::make_shared<CompiledScene>();
    reader.RecordInto(*noted);
    if (doc.contains("objects")) {
        const json& objects = doc["objects"];
        noted->roots.reserve(objects.size());
        // Scene roots have no parent and start at depth 1. The record's address is used only
        // during this call, so the vector may grow afterwards.
        for (const json& o : objects) reader.Build(o, nullptr, "", nullptr, 1, &noted->roots.emplace_back());
    }
    reader.ReadFields();
    // Only a build that went through is noted: a broken file fails the same way at every load.
    noted->doc = std::move(parsed);
    compiled = std::move(noted);
}

SceneFactory ContentLoader::SceneFactoryFor(std::string file) const {
    // What the scene's first build resolved, for the builds after it.
    return [loader = *this, file = std::move(file),
            compiled = std::make_shared<std::shared_ptr<const CompiledScene>>()](Scene&) {
        // A lambda's captures are const when it is called, so the plan sits behind a second
        // pointer that can still be written through. Copies of the factory share that pointer and
        // thus one plan.
        loader.BuildScene(file, *compiled);
    };
}

// Only stores the factory: the scene file is not opened until the factory is run.
void ContentLoader::RegisterScene(int buildIndex, std::string name, std::string file) const {
    Engine::Current().scenes().Register(buildIndex, std::move(name), SceneFactoryFor(std::move(file)));
}

void ContentLoader::LoadTemplates(std::string_view file) const {
    FileReader reader{std::string(file)};
    const std::filesystem::path full = Resolve(file);
    const std::shared_ptr<const json> parsed = ParsedOnce(reader, *parsed_, full);
    const json& doc = *parsed;
    reader.ExpectTopLevel(doc, {"templates"});
    // Owns the templates until the file has been read completely; an error on the way destroys
    // them and leaves the library as it was.
    std::vector<std::unique_ptr<GameObject>> made;
    if (doc.contains("templates")) {
        if (!doc["templates"].is_array()) throw reader.Error("", "", "\"templates\" must be a list");
        for (const json& t : doc["templates"]) {
            made.emplace_back();
            // Build fills the empty pointer just added. The vector may move these pointers later,
            // but not the objects they own, so the addresses kept in the reader stay valid.
            reader.AddFileTemplate(reader.Build(t, nullptr, "", &made.back()));
        }
    }
    // Must come before the templates are moved into the library, because the queued fields belong
    // to objects that `made` still owns.
    reader.ReadFields();
    TemplateLibrary& library = Engine::Current().templates();
    for (auto& root : made) library.Add(std::move(root));
    parsed_->Keep(full, parsed);
}

void ContentLoader::LoadAssets(std::string_view file) const {
    FileReader reader{std::string(file)};
    const std::filesystem::path full = Resolve(file);
    const std::shared_ptr<const json> parsed = ParsedOnce(reader, *parsed_, full);
    const json& doc = *parsed;
    reader.ExpectTopLevel(doc, {"assets"});
    if (!doc.contains("assets")) return;
    const json& kinds = doc["assets"];
    if (!kinds.is_object()) throw reader.Error("", "", "\"assets\" must map kinds to lists");
    AssetLibrary& assets = Assets();

    // Read into loose copies first, so that a broken file changes no asset.
    std::vector<std::unique_ptr<Asset>> read;
    for (auto k = kinds.begin(); k != kinds.end(); ++k) {
        // Null means an unregistered kind. Past this check MakeLoose below cannot return null for
        // the same key.
        const StructType* fields = assets.FieldsOf(k.key());
        if (!fields) throw reader.Error("", "", "unknown kind of asset \"" + k.key() + "\"");
        if (!k.value().is_array()) throw reader.Error("", k.key(), "expected a list");
        for (const json& entry : k.value()) {
            if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
                throw reader.Error("", k.key(), "each asset is an object with a \"name\"");
            const std::string name = entry["name"].get<std::string>();
            std::unique_ptr<Asset> loose = assets.MakeLoose(k.key());
            try {
                // The whole entry is read as the fields, "name" included. An asset file defines no
                // ids, so a "#id" in it fails.
                fields->Read(loose.get(), entry, reader);
            } catch (const ContentError& e) {
                throw reader.Error("", k.key() + " \"" + name + "\"", e.what());
            }
            read.push_back(std::move(loose));
        }
    }
    // A reference read above may already have made an asset that this file describes; Describe
    // then gives the values to that live one.
    for (auto& loose : read) assets.Describe(std::move(loose));
    parsed_->Keep(full, parsed);
}

void ContentLoader::LoadManifest(std::string_view file) const {
    FileReader reader{std::string(file)};
    const std::filesystem::path full = Resolve(file);
    const std::shared_ptr<const json> parsed = ParsedOnce(reader, *parsed_, full);
    const json& doc = *parsed;
    reader.ExpectTopLevel(doc, {"assets", "templates", "scenes"});
    // Gives the file names listed under `key`. An absent key gives an empty list, so each section
    // of the manifest may be left out.
    auto files = [&](const char* key) {
        std::vector<std::string> out;
        if (!doc.contains(key)) return out;
        if (!doc[key].is_array())
            throw reader.Error("", "", "\"" + std::string(key) + "\" must be a list of files");
        for (const json& f : doc[key]) {
            if (!f.is_string())
                throw reader.Error("", "", "\"" + std::string(key) + "\" must be a list of files");
            out.push_back(f.get<std::string>());
        }
        return out;
    };
    struct SceneEntry {
        int index;
        std::string name;
        std::string file;
    };
    std::vector<SceneEntry> scenes;
    if (doc.contains("scenes")) {
        if (!doc["scenes"].is_array()) throw reader.Error("", "", "\"scenes\" must be a list");
        for (const json& e : doc["scenes"]) {
            // Once the three keys are known to be there, a size of 3 means that there are no
            // others.
            if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() ||
                !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
                !e["file"].is_string() || e.size() != 3)
                throw reader.Error(
                    "", "",
                    "a scene is {\"index\": 0, \"name\": \"Name\", \"file\": \"scene.json\"}, not " +
                        JsonText(e));
            int index = 0;
            try {
                // A JSON integer can be larger than an int holds. An error from ReadNumber does
                // not name the manifest, so the handler adds that.
                index = detail::ReadNumber<int>(e["index"]);
            } catch (const ContentError& error) {
                throw reader.Error("", "", std::string("scene \"index\": ") + error.what());
            }
            SceneEntry entry{index, e["name"].get<std::string>(), e["file"].get<std::string>()};
            std::error_code ec;
            // Tests only that the scene file is there, so a wrong path shows at start-up and not
            // when the scene is first built. Faults in its content still show only then.
            if (!std::filesystem::is_regular_file(Resolve(entry.file), ec))
                throw ContentError(entry.file + ": cannot be read");
            scenes.push_back(std::move(entry));
        }
    }
    // Assets come first so that templates find them described, then templates, which scenes place
    // by name. The scenes were checked above but are registered last, after every load went
    // through.
    for (const std::string& f : files("assets")) LoadAssets(f);
    for (const std::string& f : files("templates")) LoadTemplates(f);
    for (SceneEntry& e : scenes) RegisterScene(e.index, std::move(e.name), std::move(e.file));
    parsed_->Keep(full, parsed);
}

}  // namespace engine
