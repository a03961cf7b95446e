#include "game/navigation/ArrowMovement.h"

#include "engine/core/Time.h"

namespace game {

void ArrowMovement::Reflect(engine::Reflector<ArrowMovement>& r) {
    r.Field("material", &ArrowMovement::material).Field("scrollSpeed", &ArrowMovement::scrollSpeed);
}

void ArrowMovement::Start() {
    if (material) material->SetMainTextureOffset({0, 0});
}

void ArrowMovement::Update() {
    // From the game's scaled clock, not a sum of frame times, so every arrow strip agrees.
    if (material) material->SetMainTextureOffset({-scrollSpeed * engine::Time::time(), 0});
}

}  // namespace game
