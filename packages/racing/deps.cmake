set(RACING_DEPS packages_vehicle)
