#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the advertising components known to content files by their type names.
void RegisterAdsComponents(engine::ComponentRegistry& registry);

}  // namespace game
