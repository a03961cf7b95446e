set(TRAFFIC_DEPS packages_vehicle)
