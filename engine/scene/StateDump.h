#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// The loaded scenes as JSON, for debugging and tests:
//   {"scenes": [{"name": "City", "buildIndex": 2, "objects": [object, ...]}, ...]}
// with every object, active or not, written in the shape of a content file:
//   {"name", "tag", "active", "components": [{"type", "enabled", "fields"}], "children"}
// The Transform comes first among the components; "enabled" only for components that have it.
// References are written as the target's name ("Panel", "Panel:Image") or "<kind>:<name>".
nlohmann::json DumpState();
nlohmann::json DumpObject(const GameObject& object);

}  // namespace engine
