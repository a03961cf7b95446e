/*
 * Enabling the component schedules SirenOn by name after `delay` seconds; SirenOn is also exposed
 * as a reflected operation, and does nothing without a lights object.
 */
#include "game/vehicle/PoliceCarSirenOn.h"

namespace game {

void PoliceCarSirenOn::Reflect(engine::Reflector<PoliceCarSirenOn>& r) {
    r.Field("delay", &PoliceCarSirenOn::delay).Field("sirenLights", &PoliceCarSirenOn::sirenLights);
    r.Operation("SirenOn", &PoliceCarSirenOn::SirenOn);
}

void PoliceCarSirenOn::OnEnable() {
    Invoke(&PoliceCarSirenOn::SirenOn, "SirenOn", static_cast<double>(delay));
}

void PoliceCarSirenOn::SirenOn() {
    if (sirenLights) sirenLights->SetActive(true);
}

}  // namespace game
