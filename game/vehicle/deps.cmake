set(VEHICLE_DEPS engine packages_vehicle)
