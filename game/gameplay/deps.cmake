set(GAMEPLAY_DEPS game_progress game_frontend)
