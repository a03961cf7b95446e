#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

namespace packages::vehicle {

class VehicleController;

// The car controllers of the running engine that are active and enabled, in the order they were
// enabled, so that the driving camera finds the player's car without searching the scenes.
class ActiveVehicles final : public engine::EngineSystem {
public:
    // Of the current engine; nullptr when no engine runs or no car was ever enabled in it.
    static ActiveVehicles* Find();
    static ActiveVehicles& Current();

    void Add(VehicleController& car);
    void Remove(const VehicleController& car);

    // The car enabled last of those under the player's control (player control on and no program
    // driving it); nullptr when there is none.
    VehicleController* PlayerControlled() const;

private:
    std::vector<engine::Ref<VehicleController>> cars_;
};

}  // namespace packages::vehicle
