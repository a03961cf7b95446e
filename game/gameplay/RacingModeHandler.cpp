/*
 * Publishes the first handler to wake and switches on the opening checkpoint; an empty list or an
 * absent first entry is skipped.
 */
#include "game/gameplay/RacingModeHandler.h"

namespace game {

void RacingModeHandler::Reflect(engine::Reflector<RacingModeHandler>& r) {
    r.Field("racingCheckpoints", &RacingModeHandler::racingCheckpoints);
}

void RacingModeHandler::Awake() {
    if (!instance) instance = this;
}

void RacingModeHandler::Start() {
    if (!racingCheckpoints.empty() && racingCheckpoints.front()) racingCheckpoints.front()->SetActive(true);
}

}  // namespace game
