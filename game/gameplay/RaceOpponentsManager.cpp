/*
 * Publishes the first instance to wake and exposes three effect references by name; it does
 * nothing with the effects itself.
 */
#include "game/gameplay/RaceOpponentsManager.h"

namespace game {

void RaceOpponentsManager::Reflect(engine::Reflector<RaceOpponentsManager>& r) {
    r.Field("_nosparticles", &RaceOpponentsManager::_nosparticles)
        .Field("blueEffect", &RaceOpponentsManager::blueEffect)
        .Field("yellowEffect", &RaceOpponentsManager::yellowEffect);
}

void RaceOpponentsManager::Awake() {
    if (!Instance) Instance = this;
}

}  // namespace game
