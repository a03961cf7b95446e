/*
 * Sets the vehicle package's shared controller type to Mobile through one static call.
 */
#include "game/frontend/SwtichController.h"

#include "packages/vehicle/ControllerSettings.h"

namespace game {

void SwtichController::Start() {
    packages::vehicle::ControllerSettings::SetControllerType(packages::vehicle::ControllerType::Mobile);
}

}  // namespace game
