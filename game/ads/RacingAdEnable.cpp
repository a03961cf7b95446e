/*
 * Each enable drops a wait still pending and starts a new one, so the 5 seconds count from the
 * latest enable.
 */
#include "game/ads/RacingAdEnable.h"

namespace game {

void RacingAdEnable::Reflect(engine::Reflector<RacingAdEnable>& r) {
    r.Field("adprefeb", &RacingAdEnable::adprefeb);
}

void RacingAdEnable::OnEnable() {
    StopCoroutine(showing_);
    showing_ = StartCoroutine(ShowLater());
}

engine::Routine RacingAdEnable::ShowLater() {
    co_await engine::WaitForSeconds(kDelay);
    if (adprefeb) adprefeb->SetActive(true);
}

}  // namespace game
