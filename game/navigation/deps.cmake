set(NAVIGATION_DEPS engine)
