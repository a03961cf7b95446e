/*
 * Fetches the running engine's settings object, which is created when first asked for.
 */
#include "packages/vehicle/ControllerSettings.h"

#include "engine/core/Engine.h"

namespace packages::vehicle {

ControllerSettings& ControllerSettings::Current() {
    return engine::Engine::Current().GetOrCreateSystem<ControllerSettings>();
}

}  // namespace packages::vehicle
