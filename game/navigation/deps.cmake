set(NAVIGATION_DEPS engine game_gameplay)
