#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Makes the ad pacing components (banner switching on panels, the internet checker, the loading
// break and the delayed race ad) known to content files by their type names.
void RegisterAdPacingComponents(engine::ComponentRegistry& registry);

}  // namespace game
