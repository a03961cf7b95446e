/*
 * Turns the live objects into JSON by plain recursion, changing nothing in them. DumpState goes
 * through the active scene and then the surviving one, and DumpObject writes each root with its
 * components and, through itself, its children.
 */
#include "engine/scene/StateDump.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

// Both lists start as explicit arrays, so an object without children writes [] and not null.
nlohmann::json DumpObject(const GameObject& o) {
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : o.components()) {
        nlohmann::json entry = {{"type", c->type().name}};
        // AsBehaviour gives null for a component that has no enabled flag, and the key is then
        // left out.
        if (const Behaviour* b = c->AsBehaviour()) entry["enabled"] = b->enabled();
        entry["fields"] = c->type().reflection->Write(c->type().Self(*c));
        components.push_back(std::move(entry));
    }
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : o.children()) children.push_back(DumpObject(*child));
    return {{"name", o.name},
            {"tag", o.tag.str()},
            {"active", o.activeSelf()},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

nlohmann::json DumpState() {
    nlohmann::json scenes = nlohmann::json::array();
    Engine::Current().scenes().ForEachScene([&](Scene& s) {
        nlohmann::json objects = nlohmann::json::array();
        for (const auto& root : s.roots()) objects.push_back(DumpObject(*root));
        scenes.push_back(
            {{"name", s.name()}, {"buildIndex", s.buildIndex()}, {"objects", std::move(objects)}});
    });
    return {{"scenes", std::move(scenes)}};
}

}  // namespace engine
